/*
 * Checks the command registry without a lobby or service: how a typed line is split, how integers
 * are read, which names are refused, and what bad lines, help and clear print. The fixture resets
 * the process state around each test and holds a reference to the registry made after that. The
 * tests register small handlers, feed lines through Execute and compare the output list with the
 * handlers' effects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reset/ProcessReset.h"
#include "tools/console/ConsoleRegistry.h"

namespace {

class ConsoleRegistryTest : public ::testing::Test {
protected:
    // The handlers of a test capture its locals by reference, so the registry holding them is
    // reset before another test begins.
    void TearDown() override { drift::ProcessReset::Run(); }
    // Each test starts with an empty registry (made after the reset).
    ConsoleRegistry& registry = (drift::ProcessReset::Run(), ConsoleRegistry::Instance());
    // An empty list gives an empty text, as back() may not be called on it.
    std::string Last() const { return registry.Output().empty() ? "" : registry.Output().back(); }
};

TEST_F(ConsoleRegistryTest, ParserSplitsWordsAndQuotedTexts) {
    struct Case {
        std::string line;
        std::string name;
        std::vector<std::string> arguments;
        bool error;
    };
    // The cases cover repeated blanks and tabs, escaped quotes and backslashes inside quotes, and
    // the difference between a quoted empty text, which is one argument, and a blank line, which
    // has neither name nor arguments nor error.
    const std::vector<Case> cases = {
        {"AddMin 5", "AddMin", {"5"}, false},
        {"   SetMission   3\t5  ", "SetMission", {"3", "5"}, false},
        {"DoModal \"Shop Popup\"", "DoModal", {"Shop Popup"}, false},
        {R"(AddStored "say \"hi\" \\ there")", "AddStored", {R"(say "hi" \ there)"}, false},
        {"AddStored \"\"", "AddStored", {""}, false},
        {"", "", {}, false},
        {"   ", "", {}, false},
        {"DoModal \"unterminated", "", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = ConsoleRegistry::Parse(c.line);
        EXPECT_EQ(parsed.name, c.name);
        EXPECT_EQ(parsed.arguments, c.arguments);
        // Just the presence of an error is compared here; its wording is checked where Execute
        // prints it.
        EXPECT_EQ(!parsed.error.empty(), c.error);
    }
}

TEST_F(ConsoleRegistryTest, IntegersAreWhole32BitDecimals) {
    struct Case {
        std::string text;
        bool ok;
        std::int32_t value;
    };
    // Both ends of the 32-bit range are accepted and 2147483648, one past the upper end, is
    // refused. A sign needs digits after it, and a leading blank or trailing letter refuses the
    // whole text instead of giving the part that reads as a number.
    for (const Case& c : std::vector<Case>{{"0", true, 0},
                                            {"-12", true, -12},
                                            {"+7", true, 7},
                                            {"2147483647", true, 2147483647},
                                            {"-2147483648", true, INT32_MIN},
                                            {"2147483648", false, 0},
                                            {"12a", false, 0},
                                            {"1.5", false, 0},
                                            {"", false, 0},
                                            {"+", false, 0},
                                            {" 3", false, 0}}) {
        SCOPED_TRACE(c.text);
        std::int32_t value = 99;
        EXPECT_EQ(ConsoleRegistry::ParseInt(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(ConsoleRegistryTest, RegistryRefusesTakenOrMalformedNames) {
    // The first registration wins: the refused second Ping leaves the empty description in place,
    // and the count of 1 shows that no refused entry was stored.
    EXPECT_TRUE(registry.Add("Ping", "", [] {}));
    EXPECT_FALSE(registry.Add("Ping", "again", [] {}));
    EXPECT_FALSE(registry.Add("", "", [] {}));
    EXPECT_FALSE(registry.Add("Two words", "", [] {}));
    EXPECT_FALSE(registry.Register({"NoHandler", "", {}, nullptr}));
    EXPECT_EQ(registry.Count(), 1u);
    EXPECT_EQ(registry.Find("Ping")->description, "");
    EXPECT_EQ(registry.Find("ping"), nullptr); // names match exactly
}

TEST_F(ConsoleRegistryTest, BadLinesPrintAMessageAndRunNothing) {
    int runs = 0;
    std::vector<int> seen;
    std::string text;
    // Both handlers count into the same variable, so a single zero at the end proves that no bad
    // line reached either of them.
    registry.AddInts("SetMission", "", {"id", "value"}, [&](const std::vector<int>& v) {
        ++runs;
        seen = v;
    });
    registry.AddText("AddCar", "", "carId", [&](const std::string& id) {
        ++runs;
        text = id;
    });
    struct Case {
        std::string line;
        std::string message; // a part of the last output line
    };
    // The lines fail at different stages: an unknown name (case counts), too few or too many
    // arguments, a value that is no 32-bit integer, and a quote left open. The message names the
    // argument at fault, so "five" is reported as value and 99999999999 as id.
    for (const Case& c : std::vector<Case>{{"Nope 1", "Unknown command: Nope"},
                                            {"setmission 1 2", "Unknown command: setmission"},
                                            {"SetMission 3", "Missing argument. Usage: SetMission <id> <value>"},
                                            {"SetMission 3 5 7", "Too many arguments"},
                                            {"SetMission 3 five", "value must be a whole number, not \"five\""},
                                            {"SetMission 99999999999 1", "id must be a whole number"},
                                            {"AddCar", "Missing argument. Usage: AddCar <carId: text>"},
                                            {"AddCar \"car_001", "Cannot read the line: unterminated quote"}}) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(registry.Execute(c.line));
        EXPECT_NE(Last().find(c.message), std::string::npos) << Last();
    }
    EXPECT_EQ(runs, 0);

    // Valid lines for the same two commands show that the handlers do run, so the zero above is
    // not the result of a broken registration.
    EXPECT_TRUE(registry.Execute("SetMission 3 -5"));
    EXPECT_EQ(seen, (std::vector<int>{3, -5}));
    EXPECT_TRUE(registry.Execute("AddCar car_001"));
    EXPECT_EQ(text, "car_001");
    EXPECT_EQ(runs, 2);
}

TEST_F(ConsoleRegistryTest, HelpListsUsagesWithDescriptionsAndOutputKeepsTheNewestLines) {
    registry.AddInt("AddMin", "min", "min", [](int) {});
    registry.Add("CurTime", "", [] {});
    registry.Execute("help");
    const auto& out = registry.Output();
    // The echo of the typed line comes first, then one usage for each registered command; CurTime
    // has no description and so gets no dash.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "> help");
    EXPECT_EQ(out[1], "AddMin <min> - min");
    EXPECT_EQ(out[2], "CurTime");
    registry.Execute("help AddMin");
    EXPECT_EQ(Last(), "AddMin <min> - min");
    registry.Execute("help Nope");
    EXPECT_EQ(Last(), "Unknown command: Nope");
    registry.Execute("clear");
    // The list is empty after clear, so even the echo of that line is gone.
    EXPECT_TRUE(registry.Output().empty());

    for (std::size_t i = 0; i < ConsoleRegistry::kMaxOutput + 5; ++i) registry.Print("line " + std::to_string(i));
    ASSERT_EQ(registry.Output().size(), ConsoleRegistry::kMaxOutput);
    EXPECT_EQ(registry.Output().front(), "line 5");
    EXPECT_EQ(Last(), "line " + std::to_string(ConsoleRegistry::kMaxOutput + 4));
}

} // namespace
