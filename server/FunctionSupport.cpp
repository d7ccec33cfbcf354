/*
 * Gives server function handlers their argument checks, JSON access to the caller's read-only
 * records and title data, claim rows and currency grants, all through the call's context. A failed
 * check throws, so a handler simply stops there. The garage is loaded into memory once and edited
 * through pointers into it; a change reaches the store only through Save. The car tables are
 * likewise copied at construction, and their lookups chain small helpers that pass an absent table
 * or row along until a default is answered.
 */
#include "server/FunctionSupport.h"

#include <algorithm>

#include "server/UserDataStore.h"
#include "server/Wallet.h"

namespace drift::server::functions {

void Refuse(const std::string& function, const std::string& why) { throw CloudScriptError(function + ": " + why); }

namespace {
// A key present with a null value passes here; the type test of the calling reader refuses it.
const Json& Arg(CloudScriptContext& ctx, const std::string& function, const std::string& key) {
    const Json& argument = ctx.Argument();
    if (!argument.is_object() || !argument.contains(key)) Refuse(function, "the argument needs \"" + key + "\"");
    // On a const object operator[] cannot add a missing key, so the contains test above has to
    // come first.
    return argument[key];
}
} // namespace

std::string ArgText(CloudScriptContext& ctx, const std::string& function, const std::string& key) {
    const Json& value = Arg(ctx, function, key);
    if (!value.is_string()) Refuse(function, "\"" + key + "\" must be a text");
    return value.get<std::string>();
}

int64_t ArgInt(CloudScriptContext& ctx, const std::string& function, const std::string& key) {
    const Json& value = Arg(ctx, function, key);
    // The test is on the JSON type, not the value: 3.0 is held as floating point and is refused,
    // as is the text "3".
    if (!value.is_number_integer()) Refuse(function, "\"" + key + "\" must be a whole number");
    return value.get<int64_t>();
}

bool ArgBool(CloudScriptContext& ctx, const std::string& function, const std::string& key, bool fallback) {
    const Json& argument = ctx.Argument();
    // Only an absent key, or an argument that is no object, takes the fallback. A key present with
    // another type, null included, is refused below.
    if (!argument.is_object() || !argument.contains(key)) return fallback;
    if (!argument[key].is_boolean()) Refuse(function, "\"" + key + "\" must be true or false");
    return argument[key].get<bool>();
}

// Checks the list alone: an empty one passes, and the shape of its elements is left to the caller.
const Json& ArgList(CloudScriptContext& ctx, const std::string& function, const std::string& key) {
    const Json& value = Arg(ctx, function, key);
    if (!value.is_array()) Refuse(function, "\"" + key + "\" must be a list");
    return value;
}

std::optional<Json> ReadOnlyValue(CloudScriptContext& ctx, const std::string& key) {
    Json data = UserDataStore::Read(ctx.Db(), UserDataStore::Kind::ReadOnly, ctx.PlayerId(),
                                    std::vector<std::string>{key}, false);
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    // With exceptions turned off, broken text parses to a discarded value, which the next line
    // turns into an ordinary null. A stored text of null therefore looks the same to the caller as
    // broken text.
    Json value = Json::parse(it->at("Value").get<std::string>(), nullptr, false);
    return value.is_discarded() ? Json() : value;
}

// Stores the full value as text, the form ReadOnlyValue parses back.
void WriteReadOnly(CloudScriptContext& ctx, const std::string& key, const Json& value) {
    UserDataStore::Write(ctx.Db(), UserDataStore::Kind::ReadOnly, ctx.PlayerId(), {{key, value.dump()}}, "Private",
                         ctx.Now());
}

// The null for a missing or broken value needs no handling in CarTables: Member and FirstRow treat
// it as having no rows.
Json TitleDataValue(CloudScriptContext& ctx, const std::string& key) {
    auto q = ctx.Db().Query("SELECT value FROM title_data WHERE key = ?", key);
    if (!q.Next()) return Json();
    Json value = Json::parse(q.Text(0), nullptr, false);
    return value.is_discarded() ? Json() : value;
}

// `since` is inclusive: with DayStart(now), a claim made exactly at midnight counts for the new
// day.
int64_t ClaimsSince(CloudScriptContext& ctx, const std::string& kind, const std::string& key, int64_t since) {
    auto q = ctx.Db().Query("SELECT COUNT(*) FROM function_claims WHERE player_id = ? AND kind = ? AND key = ? "
                            "AND time >= ?",
                            ctx.PlayerId(), kind, key, since);
    // COUNT without grouping yields one row even when nothing matches, so the result of Next needs
    // no test.
    q.Next();
    return q.Int(0);
}

std::optional<int64_t> LastClaim(CloudScriptContext& ctx, const std::string& kind, const std::string& key) {
    auto q = ctx.Db().Query("SELECT MAX(time) FROM function_claims WHERE player_id = ? AND kind = ? AND key = ?",
                            ctx.PlayerId(), kind, key);
    // MAX over no rows still yields one row, holding NULL; that is why the time is read as an
    // optional.
    q.Next();
    return q.OptInt(0);
}

// Does not look for an earlier claim. A rule that limits a grant has to ask LastClaim or
// ClaimsSince before adding one.
void AddClaim(CloudScriptContext& ctx, const std::string& kind, const std::string& key) {
    ctx.Db().Run("INSERT INTO function_claims(player_id, kind, key, time) VALUES(?, ?, ?, ?)", ctx.PlayerId(), kind,
                 key, ctx.Now());
}

Json BalanceResult(const std::string& code, int32_t balance) {
    return Json{{"VirtualCurrency", code}, {"Balance", balance}};
}

int32_t Grant(CloudScriptContext& ctx, const std::string& code, int64_t amount, const std::string& reason) {
    return Wallet::Change(ctx.Db(), ctx.PlayerId(), code, amount, ctx.Now(), reason);
}

// Guarantees that `garage` is an object with a "carList" array, which Find and FindOrAdd index
// without checking. A usable record is copied whole, so its other members survive a Save.
StoredGarage::StoredGarage(CloudScriptContext& ctx) : ctx(ctx) {
    auto stored = ReadOnlyValue(ctx, "Garage");
    if (stored && stored->is_object() && stored->contains("carList") && (*stored)["carList"].is_array())
        garage = *stored;
    else
        garage = Json{{"carList", Json::array()}};
}

Json* StoredGarage::Find(const std::string& carId) {
    // An entry without "carId" reads as an empty text below, so an empty id would match it.
    if (carId.empty()) return nullptr;
    for (auto& car : garage["carList"])
        if (car.is_object() && car.value("carId", "") == carId) return &car;
    return nullptr;
}

Json& StoredGarage::FindOrAdd(const std::string& carId) {
    if (Json* car = Find(carId)) return *car;
    // Growing the list can move its entries, so pointers and references from earlier Find or
    // FindOrAdd calls must not be used after this. Star 0 marks a car that has parts but is not
    // created; UpgradeCar refuses it.
    garage["carList"].push_back(Json{{"carId", carId}, {"star", 0}, {"lvSpeed", 0}, {"lvAccel", 0},
                                     {"lvCharge", 0}, {"lvTank", 0}, {"partsCount", 0}});
    return garage["carList"].back();
}

void StoredGarage::Save() { WriteReadOnly(ctx, "Garage", garage); }

CarTables::CarTables(CloudScriptContext& ctx)
    : carStats(TitleDataValue(ctx, "CarStats")), carSpec(TitleDataValue(ctx, "CarSpec")),
      spinData(TitleDataValue(ctx, "SpinData")) {}

namespace {
// Compares as JSON, so type matters: the text "1" does not match the number 1.
const Json* FirstRow(const Json& list, const char* field, const Json& value) {
    if (!list.is_array()) return nullptr;
    for (const auto& row : list)
        if (row.is_object() && row.contains(field) && row[field] == value) return &row;
    return nullptr;
}
// Answers a shared null instead of a pointer, so the result can go straight into FirstRow, which
// finds nothing in it.
const Json& Member(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object() || !object.contains(key)) return none;
    return object[key];
}
int64_t IntOf(const Json* row, const char* field, int64_t fallback) {
    if (!row || !row->contains(field) || !(*row)[field].is_number()) return fallback;
    return (*row)[field].get<int64_t>();
}
} // namespace

bool CarTables::HasCar(const std::string& carId) const { return FirstRow(carStats, "Id", Json(carId)) != nullptr; }

// An unknown car and a car whose `Rt` is 0 both give 0; only HasCar tells them apart.
int64_t CarTables::Rarity(const std::string& carId) const {
    return IntOf(FirstRow(carStats, "Id", Json(carId)), "Rt", 0);
}

int64_t CarTables::MaxLevel(const std::string& carId, int64_t star) const {
    // The field name "rariry" is matched literally; a row that spells it otherwise is not found
    // and the base becomes 1.
    int64_t base = IntOf(FirstRow(Member(carSpec, "raritySpecs"), "rariry", Json(Rarity(carId))), "maxLevel", 1);
    // With a base of 10, star 3 gives 10 + 4 = 14 and star 1 gives 10. At star 0 the term would be
    // -2, and the max keeps it from lowering the cap.
    return base + std::max<int64_t>(0, 2 * star - 2);
}

int64_t CarTables::UpgradePrice(int64_t level) const {
    return IntOf(FirstRow(Member(carSpec, "upgradeInfo"), "lv", Json(level)), "price", 99999);
}

std::pair<int64_t, int64_t> CarTables::EnhanceCost(const std::string& carId, int64_t star) const {
    // Has to precede the table choice: Rarity answers 0 for an unknown car, which would select the
    // "enhanceInfo_B" rows.
    if (!HasCar(carId)) return {16, 0};
    int64_t rarity = Rarity(carId);
    const char* table = rarity == 0 ? "enhanceInfo_B" : rarity == 1 ? "enhanceInfo_A" : "enhanceInfo_S";
    const Json* row = FirstRow(Member(carSpec, table), "star", Json(star));
    if (!row) return {16, 0};
    // The defaults apply per field, so a row with only a price still asks for 16 parts.
    return {IntOf(row, "count", 16), IntOf(row, "price", 0)};
}

std::optional<int64_t> CarTables::Quantity(int64_t quantityId) const {
    // The last row of that id counts, as on the device.
    std::optional<int64_t> found;
    const Json& rows = Member(spinData, "Quantity");
    if (rows.is_array())
        for (const auto& row : rows)
            if (row.is_object() && row.value("id", Json()) == Json(quantityId)) found = IntOf(&row, "value", 0);
    return found;
}

} // namespace drift::server::functions
