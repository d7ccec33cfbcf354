#include <algorithm>
#include <cctype>

#include "server/ApiError.h"
#include "server/CarTables.h"
#include "server/Catalog.h"
#include "server/FunctionRules.h"
#include "server/GameFunctions.h"
#include "server/GameRules.h"
#include "server/LootBoxRolls.h"
#include "server/OperationContext.h"
#include "server/StoredGarage.h"
#include "server/Wallet.h"

namespace drift::server {

namespace {

using namespace functions;

std::string TagPrefix(CloudScriptContext& ctx) { return "title." + ctx.TitleId() + "."; }

// "ChangePlayerCar": an owned, created car (star 1 or more) becomes the profile's car tag.
Json ChangePlayerCar(CloudScriptContext& ctx) {
    const std::string fn = "ChangePlayerCar";
    std::string carId = ArgText(ctx, fn, "NewCar");
    StoredGarage garage(ctx);
    Json* car = garage.Find(carId);
    if (!car) Refuse(fn, "the garage has no car " + carId);
    if (car->value("star", 0) < 1) Refuse(fn, carId + " is not created yet");
    std::string prefix = TagPrefix(ctx);
    ctx.Db().Run("DELETE FROM player_tags WHERE player_id = ? AND substr(tag, 1, ?) = ?", ctx.PlayerId(),
                 static_cast<int64_t>(prefix.size() + 3), prefix + "car");
    ctx.Db().Run("INSERT OR IGNORE INTO player_tags(player_id, tag) VALUES(?, ?)", ctx.PlayerId(), prefix + carId);
    return Json();
}

// "ChangePlayerRecord": the profile's count of master, pro or novice records ("ms_", "pr_",
// "nv_" and a number); the new tag replaces the one of the same kind.
Json ChangePlayerRecord(CloudScriptContext& ctx) {
    const std::string fn = "ChangePlayerRecord";
    std::string record = ArgText(ctx, fn, "NewRecord");
    std::string marker = record.substr(0, 3);
    bool digits = record.size() > 3 && record.size() <= 13 &&
                  std::all_of(record.begin() + 3, record.end(), [](unsigned char c) { return std::isdigit(c); });
    if ((marker != "ms_" && marker != "pr_" && marker != "nv_") || !digits)
        Refuse(fn, "a record tag is \"ms_\", \"pr_\" or \"nv_\" and a number");
    std::string prefix = TagPrefix(ctx);
    ctx.Db().Run("DELETE FROM player_tags WHERE player_id = ? AND substr(tag, 1, ?) = ?", ctx.PlayerId(),
                 static_cast<int64_t>(prefix.size() + 3), prefix + marker);
    ctx.Db().Run("INSERT OR IGNORE INTO player_tags(player_id, tag) VALUES(?, ?)", ctx.PlayerId(), prefix + record);
    return Json();
}

int32_t Spend(CloudScriptContext& ctx, const std::string& fn, const std::string& code, int64_t price) {
    int32_t balance = Wallet::BalanceOf(ctx.Db(), ctx.PlayerId(), code, ctx.Now()).value;
    if (balance < price)
        Refuse(fn, "needs " + std::to_string(price) + " " + code + ", the balance is " + std::to_string(balance));
    if (price == 0) return balance;
    return Wallet::Change(ctx.Db(), ctx.PlayerId(), code, -price, ctx.Now(), fn);
}

// "UpgradeCar": one part one level up while the level stays within the car's cap; charged the
// next level's gold price.
Json UpgradeCar(CloudScriptContext& ctx) {
    const std::string fn = "UpgradeCar";
    std::string carId = ArgText(ctx, fn, "CarId");
    struct PartFlag { const char* flag; const char* level; QV_CarStats::PartsType type; };
    const PartFlag parts[] = {{"IsSpeed", "lvSpeed", QV_CarStats::PartsType::Speed},
                              {"IsAccel", "lvAccel", QV_CarStats::PartsType::Acceleration},
                              {"IsCharge", "lvCharge", QV_CarStats::PartsType::Charge},
                              {"IsTank", "lvTank", QV_CarStats::PartsType::NitroTank}};
    const char* field = nullptr;
    QV_CarStats::PartsType part = QV_CarStats::PartsType::Speed;
    int flags = 0;
    for (const auto& p : parts)
        if (ArgBool(ctx, fn, p.flag)) {
            ++flags;
            field = p.level;
            part = p.type;
        }
    if (flags != 1) Refuse(fn, "exactly one part flag must be true");
    StoredGarage garage(ctx);
    Json* car = garage.Find(carId);
    if (!car) Refuse(fn, "the garage has no car " + carId);
    int64_t star = car->value("star", 0);
    if (star < 1) Refuse(fn, carId + " is not created yet");
    CarTables tables(ctx);
    QV_O_CarItem item = CarTables::CarOf(carId, *car);
    int64_t level = car->value(field, 0);
    int price = car_rules::UpgradePrice(&item, part, tables.Rules());
    if (price == car_rules::kNoPrice)
        Refuse(fn, std::string(field) + " of " + carId + " is at its cap " +
                       std::to_string(car_rules::MaxLevel(&item, tables.Rules())));
    int32_t balance = Spend(ctx, fn, "GC", price);
    (*car)[field] = level + 1;
    garage.Save();
    return Json{{"upgradeCar", *car}, {"resultBalance", BalanceResult("GC", balance)}};
}

// "EvolutionCar": one star up (creation from star 0) for the parts and gold of the enhance row
// of the car's own rarity; star 3 is the highest.
Json EvolutionCar(CloudScriptContext& ctx) {
    const std::string fn = "EvolutionCar";
    std::string carId = ArgText(ctx, fn, "CarId");
    StoredGarage garage(ctx);
    Json* car = garage.Find(carId);
    if (!car) Refuse(fn, "the garage has no car " + carId);
    int64_t star = car->value("star", 0);
    if (star >= 3) Refuse(fn, carId + " has the highest star");
    CarTables tables(ctx);
    QV_O_CarItem item = CarTables::CarOf(carId, *car);
    int64_t count = car_rules::EvolutionRequireCount(carId, &item, tables.Rules());
    int64_t price = car_rules::EvolutionRequirePrice(carId, &item, tables.Rules());
    int64_t partsCount = car->value("partsCount", 0);
    if (partsCount < count)
        Refuse(fn, carId + " needs " + std::to_string(count) + " parts, it has " + std::to_string(partsCount));
    int32_t balance = Spend(ctx, fn, "GC", price);
    (*car)["star"] = star + 1;
    (*car)["partsCount"] = partsCount - count;
    garage.Save();
    return Json{{"evolutionCar", *car}, {"resultBalance", BalanceResult("GC", balance)}};
}

constexpr int64_t kUnknownQuantityParts = 5;

void AddParts(Json& car, int64_t parts) { car["partsCount"] = car.value("partsCount", int64_t(0)) + parts; }

// "GrantLootBoxItem": parts of title cars by loot-box quantity id (a car not owned enters at
// star 0) and gems, each within the per-call maximum of the rules (lifted in developer mode, for
// the developer console's car grants, where an unknown quantity id gives 5 parts). A call with a roll id is a paid or free loot box and takes
// the roll rules (LootBoxRolls.h).
Json GrantLootBoxItem(CloudScriptContext& ctx) {
    if (HasLootBoxRoll(ctx)) return GrantLootBoxRoll(ctx);
    const std::string fn = "GrantLootBoxItem";
    const Json& items = ArgList(ctx, fn, "ItemIds");
    int64_t gems = ArgInt(ctx, fn, "GemAmount");
    GameRules rules = GameRules::Load(ctx.Db());
    const bool unlimited = ctx.DeveloperMode();
    if (!unlimited && static_cast<int64_t>(items.size()) > rules.lootBoxMaxItems)
        Refuse(fn, "at most " + std::to_string(rules.lootBoxMaxItems) + " items in one grant");
    if (gems < 0 || (!unlimited && gems > rules.lootBoxMaxGems))
        Refuse(fn, "\"GemAmount\" must lie within 0 and " + std::to_string(rules.lootBoxMaxGems));
    CarTables tables(ctx);
    StoredGarage garage(ctx);
    for (const auto& item : items) {
        if (!item.is_object() || !item.contains("carId") || !item["carId"].is_string() ||
            !item.contains("quantityId") || !item["quantityId"].is_number_integer())
            Refuse(fn, "each item is {\"carId\", \"quantityId\"}");
        std::string carId = item["carId"].get<std::string>();
        if (!tables.HasCar(carId)) Refuse(fn, "no car " + carId + " in the car table");
        auto parts = tables.Quantity(item["quantityId"].get<int64_t>());
        // Developer mode: an id the quantity table lacks counts as the device's default of 5
        // parts (the developer console grants its cars with quantity id 10).
        if (!parts && unlimited) parts = kUnknownQuantityParts;
        if (!parts) Refuse(fn, "no loot-box quantity id " + item["quantityId"].dump());
        Json& car = garage.FindOrAdd(carId);
        // A car at its highest star takes no more parts (the game sends its gem value instead).
        if (car.value("star", int64_t(0)) >= 3) Refuse(fn, carId + " has the highest star");
        AddParts(car, *parts);
    }
    if (!items.empty()) garage.Save();
    if (gems > 0) Grant(ctx, "GM", gems, fn);
    return garage.Record();
}

// "GrantEventCar": the car of an attendance row, its parts by the row (never by the quantity
// sent): a 28-day or 7-day car row once per service day per attendance type, a level-up car row
// once per account (each level's row on its own).
Json GrantEventCar(CloudScriptContext& ctx) {
    const std::string fn = "GrantEventCar";
    std::string carId = ArgText(ctx, fn, "carId");
    DataTableRows table = DataTableRows::Load(ctx.Db());
    constexpr int kLevelUp = 2;
    const Json* chosen = nullptr;
    std::string claimKey;
    bool any = false;
    for (const auto& row : table.List("attendationInfoList")) {
        if (row.value("rewardType", 0) != 1 || row.value("rewardSubId", "") != carId) continue;
        any = true;
        const int type = row.value("attendType", 0);
        if (type == kLevelUp) {
            const std::string key = std::to_string(type) + ":" + std::to_string(row.value("dayCount", 0));
            if (!LastClaim(ctx, "event_car", key)) {
                chosen = &row;
                claimKey = key;
                break;
            }
        } else if (ClaimsSince(ctx, "event_car", std::to_string(type), DayStart(ctx.Now())) == 0) {
            chosen = &row;
            claimKey = std::to_string(type);
            break;
        }
    }
    if (!any) Refuse(fn, "no attendance reward is the car " + carId);
    if (!chosen) Refuse(fn, "the attendance car was granted today (a level's car once)");
    AddClaim(ctx, "event_car", claimKey);
    StoredGarage garage(ctx);
    AddParts(garage.FindOrAdd(carId), chosen->value("amount", int64_t(0)));
    garage.Save();
    return garage.Record();
}

Json CustomDataOf(const Json& item) {
    auto it = item.find("CustomData");
    if (it == item.end()) return Json::object();
    if (it->is_string()) {
        Json parsed = Json::parse(it->get<std::string>(), nullptr, false);
        return parsed.is_object() ? parsed : Json::object();
    }
    return it->is_object() ? *it : Json::object();
}

int64_t AmountOf(const Json& customData) {
    auto it = customData.find("amount");
    if (it == customData.end()) return -1;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return -1;
}

// The car of a car-parts bundle (the first of its items), or empty for any other item.
std::string CarBundleCar(const Json& item) {
    if (CustomDataOf(item).value("category", "") != "Car") return "";
    Json bundled = item.value("Bundle", Json::object()).value("BundledItems", Json::array());
    return !bundled.empty() && bundled[0].is_string() ? bundled[0].get<std::string>() : "";
}

// "BundleCar": claims the caller's unclaimed car-parts purchase of that car with "CarCount" parts
// and answers the garage. It adds nothing: the parts came with the purchase, so the gold is
// never charged without them.
Json BundleCar(CloudScriptContext& ctx) {
    const std::string fn = "BundleCar";
    std::string carId = ArgText(ctx, fn, "CarId");
    int64_t count = ArgInt(ctx, fn, "CarCount");
    std::optional<int64_t> purchase;
    {
        auto q = ctx.Db().Query("SELECT id, item_id, catalog_version FROM purchases WHERE player_id = ? AND claimed = 0 "
                                "ORDER BY id",
                                ctx.PlayerId());
        while (!purchase && q.Next()) {
            auto item = Catalog::Item(ctx.Db(), q.Text(2), q.Text(1));
            if (!item) continue;
            if (CarBundleCar(*item) == carId && AmountOf(CustomDataOf(*item)) == count) purchase = q.Int(0);
        }
    }
    if (!purchase) Refuse(fn, "no unclaimed parts bundle of " + carId + " with " + std::to_string(count) + " parts");
    ctx.Db().Run("UPDATE purchases SET claimed = 1 WHERE id = ?", *purchase);
    return StoredGarage(ctx).Record();
}

// "GrantTutorialCar": the tutorial's car (raised to at least the rules' values) and its grant,
// once per account.
Json GrantTutorialCar(CloudScriptContext& ctx) {
    const std::string fn = "GrantTutorialCar";
    if (LastClaim(ctx, "tutorial_car", "")) Refuse(fn, "the tutorial car was granted");
    AddClaim(ctx, "tutorial_car", "");
    GameRules rules = GameRules::Load(ctx.Db());
    StoredGarage garage(ctx);
    Json& car = garage.FindOrAdd(rules.tutorialCar["carId"].get<std::string>());
    for (auto it = rules.tutorialCar.begin(); it != rules.tutorialCar.end(); ++it)
        if (it->is_number_integer()) car[it.key()] = std::max(car.value(it.key(), int64_t(0)), it->get<int64_t>());
    garage.Save();
    const RewardAmount& reward = rules.tutorialCarReward;
    int32_t balance = reward.amount > 0 ? Grant(ctx, reward.currency, reward.amount, fn)
                                        : Wallet::BalanceOf(ctx.Db(), ctx.PlayerId(), reward.currency, ctx.Now()).value;
    return BalanceResult(reward.currency, balance);
}

// "CarUpgrade" (development title): a title car, owned or not, at the highest star with every
// part at its cap, for trying the garage out.
Json CarUpgrade(CloudScriptContext& ctx) {
    const std::string fn = "CarUpgrade";
    if (!ctx.IsDevelopmentTitle()) Refuse(fn, "only the development title has this function");
    std::string carId = ArgText(ctx, fn, "CarId");
    CarTables tables(ctx);
    if (!tables.HasCar(carId)) Refuse(fn, "no car " + carId + " in the car table");
    StoredGarage garage(ctx);
    Json& car = garage.FindOrAdd(carId);
    int64_t cap = tables.MaxLevel(carId, 3);
    car["star"] = 3;
    for (const char* field : {"lvSpeed", "lvAccel", "lvCharge", "lvTank"}) car[field] = cap;
    garage.Save();
    return car;
}

// "UpdataGarage" (developer mode only): writes the sent cars ({"carId", "count"}, cars of the
// car table) into the caller's garage, each at star 1 or more with its four part levels set to
// `count` (1 to the car's highest level). A refused car writes nothing.
Json UpdataGarage(CloudScriptContext& ctx) {
    const std::string fn = "UpdataGarage";
    if (!ctx.DeveloperMode()) Refuse(fn, "only a service in developer mode has this function");
    const Json& cars = ArgList(ctx, fn, "carList");
    CarTables tables(ctx);
    StoredGarage garage(ctx);
    for (const auto& item : cars) {
        if (!item.is_object() || !item.contains("carId") || !item["carId"].is_string() || !item.contains("count") ||
            !item["count"].is_number_integer())
            Refuse(fn, "each car is {\"carId\", \"count\"}");
        const std::string carId = item["carId"].get<std::string>();
        if (!tables.HasCar(carId)) Refuse(fn, "no car " + carId + " in the car table");
        const int64_t level = item["count"].get<int64_t>();
        const int64_t cap = tables.MaxLevel(carId, 3);
        if (level < 1 || level > cap) Refuse(fn, carId + ": a level lies within 1 and " + std::to_string(cap));
        Json& car = garage.FindOrAdd(carId);
        car["star"] = std::max<int64_t>(1, car.value("star", int64_t(0)));
        for (const char* field : {"lvSpeed", "lvAccel", "lvCharge", "lvTank"}) car[field] = level;
    }
    garage.Save();
    return garage.Record();
}

} // namespace

void GrantCarBundleParts(OperationContext& ctx, const Json& item, const std::string& catalogVersion) {
    const std::string carId = CarBundleCar(item);
    if (carId.empty()) return;
    const std::string itemId = item.value("ItemId", "");
    auto q = ctx.db.Query("SELECT COUNT(*) FROM purchases WHERE player_id = ? AND item_id = ? AND catalog_version = ? "
                          "AND time >= ?",
                          ctx.playerId, itemId, catalogVersion, DayStart(ctx.now));
    const int64_t today = q.Next() ? q.Int(0) : 0;
    if (today >= kCarBundlesPerDay)
        throw ApiError(ErrorCode::OverLimit, itemId + " was bought " + std::to_string(kCarBundlesPerDay) + " times today");
    const int64_t parts = std::max<int64_t>(0, AmountOf(CustomDataOf(item)));
    CloudScriptContext script(ctx, Json::object());
    functions::StoredGarage garage(script);
    AddParts(garage.FindOrAdd(carId), parts);
    garage.Save();
}

void RegisterGarageFunctions(CloudScriptRegistry& registry) {
    registry.Register("ChangePlayerCar", &ChangePlayerCar);
    registry.Register("ChangePlayerRecord", &ChangePlayerRecord);
    registry.Register("UpgradeCar", &UpgradeCar);
    registry.Register("EvolutionCar", &EvolutionCar);
    registry.Register("GrantLootBoxItem", &GrantLootBoxItem);
    registry.Register("UpdataGarage", &UpdataGarage);
    registry.Register("GrantEventCar", &GrantEventCar);
    registry.Register("BundleCar", &BundleCar);
    registry.Register("GrantTutorialCar", &GrantTutorialCar);
    registry.Register("CarUpgrade", &CarUpgrade);
}

} // namespace drift::server
