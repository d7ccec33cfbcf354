/*
 * Checks record reading and writing by passing small sample types through FromJsonText, ToJsonText
 * and ReadJsonInto, then comparing fields, error paths or exact text. Car gathers scalar, enum,
 * list, map, nested record, optional and raw document fields in one type, and the tests lean on
 * its defaults to tell an untouched field from one that was read. RaceCar adds a base class, while
 * Row adds a second namespace and recursion. The tests share these types but no state, so their
 * order does not matter.
 */
#include "platform/json/JsonRecord.h"

#include <gtest/gtest.h>

using drift::FromJsonText;
using drift::Json;
using drift::ToJsonText;

namespace {

enum class Tier { Bronze = 0, Silver = 1, Gold = 2 };

struct Part {
    int level = 1;
    float ratio = 0.5f;
};
DRIFT_RECORD(Part, level, ratio)

struct Car {
    std::string carId = "car_00";
    int _star = 3;
    std::int64_t lastTicks = 0;
    std::uint64_t mask = 0;
    float Speed = 1.25f;
    double total = 0;
    bool isNew = true;
    Tier tier = Tier::Silver;
    std::vector<int> levels{1, 2};
    std::vector<std::vector<float>> grid;
    std::map<std::string, Part> parts;
    std::map<int, std::string> names;
    Part main;
    std::optional<int> bonus;
    // A default Json is null, and since this is not an optional it is still written, as
    // "extra":null; an empty bonus is left out instead.
    Json extra;
};
// This order is both the write order and the read order. The exact-text test depends on it, and
// the failed-read test needs carId to come before _star.
DRIFT_RECORD(Car, carId, _star, lastTicks, mask, Speed, total, isNew, tier, levels, grid, parts,
             names, main, bonus, extra)

struct RaceCar : Car {
    std::string driver;
};
DRIFT_RECORD_DERIVED(RaceCar, Car, driver)

} // namespace

namespace KelTool {
struct Row {
    int _idX = 0;
    std::vector<Row> children;
};
// The declaration is found by argument-dependent lookup: JsonTag<KelTool::Row> makes KelTool an
// associated namespace, so it has to stand here and not in the test's namespace.
DRIFT_RECORD(Row, _idX, children)
} // namespace KelTool

TEST(JsonRecord, RecordsInOtherNamespacesAndRecursiveLists) {
    // The innermost row has no "children" key, so its list stays empty, yet it is written back as
    // [] because only empty optionals are skipped.
    auto row = FromJsonText<KelTool::Row>(R"({"_idX": 1, "children": [{"_idX": 2, "children": [{"_idX": 3}]}]})");
    ASSERT_TRUE(row.Ok());
    EXPECT_EQ(row->children.at(0).children.at(0)._idX, 3);
    EXPECT_EQ(ToJsonText(row.Value()),
              R"({"_idX":1,"children":[{"_idX":2,"children":[{"_idX":3,"children":[]}]}]})");
}

TEST(JsonRecord, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    // "main" gives only ratio: the nested read works on the existing Part, so level keeps its 1.
    // The integer 2 is accepted for a float field.
    auto car = FromJsonText<Car>(R"({"_star": 5, "unknown": [1, {"x": 2}], "main": {"ratio": 2}})");
    ASSERT_TRUE(car.Ok()) << car.Error().Text();
    EXPECT_EQ(car->_star, 5);
    EXPECT_EQ(car->carId, "car_00");
    EXPECT_EQ(car->Speed, 1.25f);
    EXPECT_EQ(car->levels, (std::vector<int>{1, 2}));
    EXPECT_EQ(car->main.level, 1);
    EXPECT_EQ(car->main.ratio, 2.0f);
    EXPECT_EQ(car->tier, Tier::Silver);
    EXPECT_FALSE(car->bonus.has_value());
}

TEST(JsonRecord, WrongShapeIsAFailureWithTheKeyPath) {
    struct Case {
        const char* text;
        // Expected JsonError::path; empty when the root value itself is rejected.
        const char* path;
    };
    // Paths are built on the way up: for [1, 2, "x"] the list adds index 2, then the record adds
    // "levels", giving levels[2]. 3000000000 fails because it exceeds a 32-bit int, and "1x"
    // because the key parse stops at the x.
    const Case cases[] = {
        {R"({"_star": "five"})", "_star"},
        {R"({"_star": 2.5})", "_star"},
        {R"({"_star": 3000000000})", "_star"},
        {R"({"isNew": 1})", "isNew"},
        {R"({"Speed": null})", "Speed"},
        {R"({"carId": 7})", "carId"},
        {R"({"levels": {"a": 1}})", "levels"},
        {R"({"levels": [1, 2, "x"]})", "levels[2]"},
        {R"({"grid": [[1], [2, true]]})", "grid[1][1]"},
        {R"({"parts": {"front": {"level": []}}})", "parts.front.level"},
        {R"({"names": {"1x": "a"}})", "names.1x"},
        {R"({"main": 4})", "main"},
        {R"([1, 2])", ""},
    };
    for (const Case& c : cases) {
        auto car = FromJsonText<Car>(c.text);
        ASSERT_FALSE(car.Ok()) << c.text;
        EXPECT_EQ(car.Error().path, c.path) << c.text << " -> " << car.Error().Text();
        EXPECT_FALSE(car.Error().message.empty());
    }
}

TEST(JsonRecord, MalformedTextIsAnErrorNotAnException) {
    for (const char* text : {"", "{", R"({"a": })", "nul", R"({"a": 1} x)"}) {
        auto parsed = drift::ParseJson(text);
        EXPECT_FALSE(parsed.Ok()) << text;
        EXPECT_FALSE(FromJsonText<Car>(text).Ok()) << text;
    }
    // Brackets balance here, so only the nesting limit can reject this text.
    EXPECT_FALSE(drift::ParseJson(std::string(100000, '[') + std::string(100000, ']')).Ok());
}

TEST(JsonRecord, WritesDeclaredOrderFloatsShortestAndIntegersExact) {
    Car car;
    car.carId = "c";
    // Above 2^53, so a detour through double would lose the last digits.
    car.lastTicks = 638400000000000007;
    car.mask = 18446744073709551615ull;
    car.Speed = 0.1f;
    car.total = 0.1;
    car.levels = {};
    car.main.ratio = 3.0f;
    car.bonus = 7;
    EXPECT_EQ(ToJsonText(car),
              R"({"carId":"c","_star":3,"lastTicks":638400000000000007,"mask":18446744073709551615,)"
              R"("Speed":0.1,"total":0.1,"isNew":true,"tier":1,"levels":[],"grid":[],"parts":{},)"
              R"("names":{},"main":{"level":1,"ratio":3.0},"bonus":7,"extra":null})");
}

TEST(JsonRecord, FloatsRoundTripThroughTheirShortestText) {
    // The literal 16777217 is 2^24 + 1, which float cannot hold; it rounds to 16777216 before the
    // test starts. 3.4028235e38 is the largest finite float.
    for (float f : {0.1f, 1.0f / 3.0f, 83.45f, 1e-7f, 3.4028235e38f, -2.5e-3f, 16777217.0f}) {
        Part p;
        p.ratio = f;
        auto back = FromJsonText<Part>(ToJsonText(p));
        ASSERT_TRUE(back.Ok());
        EXPECT_EQ(back->ratio, f) << ToJsonText(p);
    }
    EXPECT_EQ(drift::DumpJson(Json(drift::JsonFloat(0.3f))), "0.3");
    EXPECT_EQ(drift::DumpJson(Json(drift::JsonFloat(-1.1872045e20f))), "-1.1872045e+20");
    EXPECT_EQ(drift::DumpJson(Json(drift::JsonFloat(2.0f))), "2.0");
}

TEST(JsonRecord, NestedListsMapsAndDerivedRecordsRoundTrip) {
    RaceCar car;
    car.driver = "Kim";
    // The lowest int64 value, spelled as a subtraction because 9223372036854775808 does not fit a
    // signed literal.
    car.lastTicks = -9223372036854775807LL - 1;
    car.grid = {{1.5f}, {}, {2.25f, -0.1f}};
    car.parts = {{"zeta", Part{4, 0.7f}}, {"alpha", Part{2, 0.2f}}};
    car.names = {{10, "ten"}, {-2, "minus two"}};
    car.extra = Json::parse(R"({"z": 1, "a": [true, null]})");
    car.tier = Tier::Gold;

    std::string text = ToJsonText(car, true);
    auto back = FromJsonText<RaceCar>(text);
    ASSERT_TRUE(back.Ok()) << back.Error().Text();
    EXPECT_EQ(back->driver, "Kim");
    EXPECT_EQ(back->lastTicks, car.lastTicks);
    EXPECT_EQ(back->grid, car.grid);
    EXPECT_EQ(back->parts.at("zeta").level, 4);
    EXPECT_EQ(back->parts.at("alpha").ratio, 0.2f);
    EXPECT_EQ(back->names, car.names);
    EXPECT_EQ(back->tier, Tier::Gold);
    EXPECT_EQ(drift::DumpJson(back->extra), R"({"z":1,"a":[true,null]})");
    // Base fields first; maps in sorted key order.
    EXPECT_LT(text.find("\"carId\""), text.find("\"driver\""));
    EXPECT_LT(text.find("\"alpha\""), text.find("\"zeta\""));
    // Comparing the whole text also covers the fields that have no check of their own above.
    EXPECT_EQ(ToJsonText(back.Value(), true), text);
}

TEST(JsonRecord, NullResetsContainersAndFailedReadLeavesTargetAlone) {
    // Null gives the type's empty value, not the record's default: carId becomes "" rather than
    // "car_00".
    auto car = FromJsonText<Car>(R"({"levels": null, "carId": null, "main": null, "bonus": null})");
    ASSERT_TRUE(car.Ok());
    EXPECT_TRUE(car->levels.empty());
    EXPECT_EQ(car->carId, "");

    Car target;
    target._star = 9;
    // carId is read successfully before _star fails, so an unchanged target.carId shows that the
    // read worked on a copy.
    auto error = drift::ReadJsonInto(Json::parse(R"({"carId": "x", "_star": "bad"})"), target);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(target._star, 9);
    EXPECT_EQ(target.carId, "car_00");
    EXPECT_FALSE(drift::ReadJsonInto(Json::parse(R"({"carId": "x"})"), target).has_value());
    EXPECT_EQ(target.carId, "x");
    // Still 9, not the default 3: ReadJsonInto starts from the target's current values.
    EXPECT_EQ(target._star, 9);
}

TEST(JsonRecord, DocumentsKeepKeyOrder) {
    // 2.50 comes back as 2.5 because numbers are kept as values, not as their source text.
    auto doc = drift::ParseJson(R"({"b": 1, "a": {"z": 0, "y": 1}, "_c": 2.50})");
    ASSERT_TRUE(doc.Ok());
    EXPECT_EQ(drift::DumpJson(doc.Value()), R"({"b":1,"a":{"z":0,"y":1},"_c":2.5})");
}
