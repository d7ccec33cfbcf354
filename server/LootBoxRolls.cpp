/*
 * Settles loot-box rolls whose outcome the request reports, either granting the cars and gems or
 * paying the price back. A paid roll is tied to a subtraction in currency_log with the offer's
 * price and currency, and the reported outcome is held against the title's pools, quantities and
 * prices. Claims record which roll ids and subtractions are used up, and both entry points consult
 * them first, so a repeated request is answered without paying again and one subtraction cannot
 * serve both a grant and a refund.
 */
#include "server/LootBoxRolls.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "server/CarTables.h"
#include "server/Catalog.h"
#include "server/FunctionRules.h"
#include "server/GameRules.h"
#include "server/StoredGarage.h"
#include "server/Wallet.h"

namespace drift::server::functions {

namespace {

// Claim kinds: a roll id granted, a roll id refunded, a subtraction a grant used (key: its
// currency_log id), a free box granted.
constexpr const char* kRollGranted = "lootbox_roll";
constexpr const char* kRollRefunded = "lootbox_refund";
constexpr const char* kPaidSubtraction = "lootbox_paid";
constexpr const char* kFreeBox = "lootbox_free";
// The "Roll" value that asks for the free box; other values are looked up as offer names.
constexpr const char* kFreeRoll = "FreeLootbox";

// `data_LootBoxBundleInfo::LootBoxType` by value.
constexpr std::array<const char*, 7> kOfferNames = {"None",       "LootBoxTicketOne", "LootBoxTicketTen", "LootBoxOne",
                                                    "LootBoxTen", "PickUpBoxOne",     "PickUpBoxTen"};

struct Offer {
    std::string name;
    std::string code;   // the currency it is paid in
    int64_t price = 0;
    int64_t draws = 1;
    std::string pool;   // "Gem" or "Pickup" of title data "SpinData"
};

// Lower-casing gives one claim key per roll: the same id sent in capitals must find the claim made
// earlier.
std::string RollIdArg(CloudScriptContext& ctx, const std::string& fn) {
    std::string id = ArgText(ctx, fn, "RollId");
    bool hex = id.size() == 32 &&
               std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (!hex) Refuse(fn, "\"RollId\" must be 32 hexadecimal digits");
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}

// Type 4 with gacha type 2 gives "LootBoxTen", ten draws, pool "Pickup". Rows with type 0, a type
// past the name table, another gacha type, no known currency or no positive price yield nothing,
// and callers skip them.
std::optional<Offer> OfferOf(const DataTableRows& table, const Json& row) {
    int64_t type = row.value("lootBoxType", int64_t(0));
    int64_t gacha = row.value("gachaType", int64_t(0));
    if (type <= 0 || type >= static_cast<int64_t>(kOfferNames.size()) || (gacha != 1 && gacha != 2)) return std::nullopt;
    Offer offer;
    offer.name = kOfferNames[static_cast<size_t>(type)];
    offer.code = table.CurrencyOfItemType(row.value("itemType", int64_t(0)));
    offer.price = row.value("price", int64_t(0));
    offer.draws = offer.name.ends_with("Ten") ? 10 : 1;
    offer.pool = gacha == 1 ? "Gem" : "Pickup";
    if (offer.code.empty() || offer.price <= 0) return std::nullopt;
    return offer;
}

// Rows are tried in table order, so the first usable row of a name sets its price and pool.
std::optional<Offer> FindOffer(const DataTableRows& table, const std::string& name) {
    for (const auto& row : table.List("lootBoxBundleInfoList"))
        if (auto offer = OfferOf(table, row); offer && offer->name == name) return offer;
    return std::nullopt;
}

// A refund carries the id of the subtraction it gives back in its reason, as in
// "RefundLootBoxItem:57". This text must stay in step with the reason RefundLootBoxRoll passes to
// Grant.
bool IsRefunded(CloudScriptContext& ctx, int64_t id) {
    const std::string suffix = ":" + std::to_string(id);
    auto q = ctx.Db().Query("SELECT 1 FROM currency_log WHERE player_id = ? AND amount > 0 AND reason IN (?, ?)",
                            ctx.PlayerId(), "RefundItem" + suffix, "RefundLootBoxItem" + suffix);
    return q.Next();
}

// The newest subtraction of that price in that code within the refund window that no grant used
// and no refund gave back.
std::optional<int64_t> PendingPaidRoll(CloudScriptContext& ctx, const std::string& code, int64_t price) {
    GameRules rules = GameRules::Load(ctx.Db());
    int64_t since = ctx.Now() - rules.refundWindowSeconds * 1000;
    std::vector<int64_t> candidates;
    {
        // Subtractions are logged as negative amounts, so a price of 300 looks for -300. The ids
        // are gathered first and the query goes out of scope before the claim and refund lookups
        // run.
        auto q = ctx.Db().Query("SELECT id FROM currency_log WHERE player_id = ? AND code = ? AND amount = ? AND time >= ? "
                                "ORDER BY id DESC",
                                ctx.PlayerId(), code, -price, since);
        while (q.Next()) candidates.push_back(q.Int(0));
    }
    // If 57 and 41 both match and 57 is used up, 41 is answered.
    for (int64_t id : candidates)
        if (!IsGrantedSubtraction(ctx, id) && !IsRefunded(ctx, id)) return id;
    return std::nullopt;
}

// The largest "GM" catalog price of the pool's cars: what one draw may turn into.
int64_t LargestGemPrice(CloudScriptContext& ctx, const std::set<std::string>& cars) {
    const std::string version = Catalog::PrimaryVersion(ctx.Db());
    int64_t largest = 0;
    for (const std::string& carId : cars) {
        auto item = Catalog::Item(ctx.Db(), version, carId);
        if (!item) continue;
        Json prices = item->value("VirtualCurrencyPrices", Json::object());
        if (auto it = prices.find("GM"); it != prices.end() && it->is_number_integer())
            largest = std::max(largest, it->get<int64_t>());
    }
    return largest;
}

// Missing or malformed title data gives an empty set, which makes the grant refuse every item;
// single malformed rows are skipped.
std::set<std::string> PoolCars(CloudScriptContext& ctx, const std::string& pool) {
    std::set<std::string> cars;
    Json spin = TitleDataValue(ctx, "SpinData");
    if (!spin.is_object() || !spin.contains(pool) || !spin[pool].is_array()) return cars;
    for (const auto& row : spin[pool])
        if (row.is_object() && row.contains("Id") && row["Id"].is_string()) cars.insert(row["Id"].get<std::string>());
    return cars;
}

int64_t FreeBoxSpacingMs(CloudScriptContext& ctx) {
    int64_t minutes = 60;
    Json contents = TitleDataValue(ctx, "GameContents");
    if (contents.is_object() && contents.contains("adWatchDelay") && contents["adWatchDelay"].is_number_integer())
        minutes = contents["adWatchDelay"].get<int64_t>();
    // Two minutes less than the configured delay, but at least three: the default 60 gives 58
    // minutes or 3480000 ms, and a delay of 4 gives 3 minutes.
    return std::max<int64_t>(3, minutes - 2) * 60 * 1000;
}

} // namespace

// Either key is enough, and the values are not looked at here; GrantLootBoxRoll checks them.
bool HasLootBoxRoll(const CloudScriptContext& ctx) {
    const Json& argument = ctx.Argument();
    return argument.is_object() && (argument.contains("RollId") || argument.contains("Roll"));
}

// Knows of grants alone. A subtraction that was refunded has no such claim, which is why
// PendingPaidRoll asks IsRefunded as well.
bool IsGrantedSubtraction(CloudScriptContext& ctx, int64_t currencyLogId) {
    return LastClaim(ctx, kPaidSubtraction, std::to_string(currencyLogId)).has_value();
}

// Checks come first and stores last: the garage, the gems and the claims are written after the
// final refusal, so a bad item late in the list comes before any of them.
Json GrantLootBoxRoll(CloudScriptContext& ctx) {
    const std::string fn = "GrantLootBoxItem";
    const std::string rollId = RollIdArg(ctx, fn);
    // A grant whose answer was lost comes again: it is answered as granted.
    if (LastClaim(ctx, kRollGranted, rollId)) return StoredGarage(ctx).Record();
    if (LastClaim(ctx, kRollRefunded, rollId)) Refuse(fn, "the roll " + rollId + " was refunded");

    const std::string roll = ArgText(ctx, fn, "Roll");
    const Json& items = ArgList(ctx, fn, "ItemIds");
    const int64_t gems = ArgInt(ctx, fn, "GemAmount");
    DataTableRows table = DataTableRows::Load(ctx.Db());

    int64_t draws = 1;
    std::string pool = "Gem";
    std::optional<int64_t> spent;
    if (roll == kFreeRoll) {
        // The added millisecond puts a box claimed exactly one spacing ago outside the window, so
        // the next is allowed at that moment.
        if (ClaimsSince(ctx, kFreeBox, "", ctx.Now() - FreeBoxSpacingMs(ctx) + 1) > 0)
            Refuse(fn, "a free loot box was granted less than " + std::to_string(FreeBoxSpacingMs(ctx) / 60000) +
                           " minutes ago");
    } else {
        auto offer = FindOffer(table, roll);
        if (!offer) Refuse(fn, "no loot-box offer " + roll);
        // Holds the currency_log id of the payment; it stays empty for a free box, which decides
        // the claim made at the end.
        spent = PendingPaidRoll(ctx, offer->code, offer->price);
        if (!spent) Refuse(fn, "no pending paid roll of " + roll + " (" + std::to_string(offer->price) + " " + offer->code + ")");
        draws = offer->draws;
        pool = offer->pool;
    }

    // Fewer items than draws is valid, since the remaining draws may have turned into gems.
    if (static_cast<int64_t>(items.size()) > draws)
        Refuse(fn, roll + " draws at most " + std::to_string(draws) + " items");
    const std::set<std::string> cars = PoolCars(ctx, pool);
    CarTables tables(ctx);
    StoredGarage garage(ctx);
    for (const auto& item : items) {
        if (!item.is_object() || !item.contains("carId") || !item["carId"].is_string() ||
            !item.contains("quantityId") || !item["quantityId"].is_number_integer())
            Refuse(fn, "each item is {\"carId\", \"quantityId\"}");
        std::string carId = item["carId"].get<std::string>();
        if (!cars.count(carId)) Refuse(fn, carId + " is not in the " + pool + " pool");
        auto parts = tables.Quantity(item["quantityId"].get<int64_t>());
        if (!parts) Refuse(fn, "no loot-box quantity id " + item["quantityId"].dump());
        // A car drawn twice in one roll reaches the same record, so its parts add up. A record
        // without "star" counts as 0.
        Json& car = garage.FindOrAdd(carId);
        if (car.value("star", int64_t(0)) >= 3) Refuse(fn, carId + " has the highest star");
        car["partsCount"] = car.value("partsCount", int64_t(0)) + *parts;
    }
    // Each draw that gave no car may be worth up to the largest price: ten draws with seven items
    // and a largest price of 50 allow 3 * 50 = 150 gems.
    const int64_t gemBound = (draws - static_cast<int64_t>(items.size())) * LargestGemPrice(ctx, cars);
    if (gems < 0 || gems > gemBound)
        Refuse(fn, "\"GemAmount\" must lie within 0 and " + std::to_string(gemBound));

    if (!items.empty()) garage.Save();
    if (gems > 0) Grant(ctx, "GM", gems, fn);
    // The roll claim lets a repeat be answered as granted and blocks its refund. The second claim
    // retires the payment, or for a free box starts the wait for the next.
    AddClaim(ctx, kRollGranted, rollId);
    if (spent) AddClaim(ctx, kPaidSubtraction, std::to_string(*spent));
    else AddClaim(ctx, kFreeBox, "");
    return garage.Record();
}

Json RefundLootBoxRoll(CloudScriptContext& ctx) {
    const std::string fn = "RefundLootBoxItem";
    const std::string rollId = RollIdArg(ctx, fn);
    const std::string code = ArgText(ctx, fn, "Key");
    const int64_t amount = ArgInt(ctx, fn, "Amount");
    // Thrown with its own error code, so a caller can tell a roll that was already granted from an
    // ordinary refusal.
    if (LastClaim(ctx, kRollGranted, rollId))
        throw CloudScriptError(fn + ": the roll " + rollId + " was granted", "RollGranted");
    // A repeated refund is answered with the present balance and credits nothing.
    if (LastClaim(ctx, kRollRefunded, rollId))
        return BalanceResult(code, Wallet::BalanceOf(ctx.Db(), ctx.PlayerId(), code, ctx.Now()).value);
    DataTableRows table = DataTableRows::Load(ctx.Db());
    bool isOffer = false;
    // The amount comes from the request, so it must equal the price of some offer in that
    // currency; otherwise a subtraction made for something else could be claimed back as a roll.
    for (const auto& row : table.List("lootBoxBundleInfoList"))
        if (auto offer = OfferOf(table, row); offer && offer->code == code && offer->price == amount) isOffer = true;
    if (!isOffer) Refuse(fn, "no loot-box offer costs " + std::to_string(amount) + " " + code);
    auto spent = PendingPaidRoll(ctx, code, amount);
    if (!spent) Refuse(fn, "no pending paid roll of " + std::to_string(amount) + " " + code + " to refund");
    // The id in the reason is what IsRefunded searches for; without it the same subtraction could
    // be refunded again under another roll id.
    int32_t balance = Grant(ctx, code, amount, fn + ":" + std::to_string(*spent));
    AddClaim(ctx, kRollRefunded, rollId);
    return BalanceResult(code, balance);
}

} // namespace drift::server::functions
