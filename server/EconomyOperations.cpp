/*
 * Answers the catalog, store, purchase, coupon and currency calls of a signed-in player. Each
 * handler reads its fields from the request, lets Catalog, Inventory and Wallet do the work on the
 * request's connection, and builds the JSON answer. Handlers that change something check first and
 * write last, and a failed check leaves by throwing ApiError. The service time in the context is
 * passed along, so all steps of one call agree on the time.
 */
#include "server/EconomyOperations.h"

#include <cctype>

#include "server/ApiError.h"
#include "server/Catalog.h"
#include "server/GameFunctions.h"
#include "server/Inventory.h"
#include "server/OperationTable.h"
#include "server/ShopDealRules.h"
#include "server/TitleStore.h"
#include "server/Wallet.h"

namespace drift::server {

using Json = nlohmann::ordered_json;

void EconomyOperations::Register(OperationTable& table) {
    using Auth = OperationTable::Auth;
    // The boolean is true for the five operations that change the player's items or balance, and
    // false for the three that look things up.
    table.Add("/Client/GetCatalogItems", Auth::SessionTicket, false, GetCatalogItems);
    table.Add("/Client/GetStoreItems", Auth::SessionTicket, false, GetStoreItems);
    table.Add("/Client/PurchaseItem", Auth::SessionTicket, true, PurchaseItem);
    table.Add("/Client/ConsumeItem", Auth::SessionTicket, true, ConsumeItem);
    table.Add("/Client/RedeemCoupon", Auth::SessionTicket, true, RedeemCoupon);
    table.Add("/Client/GetUserInventory", Auth::SessionTicket, false, GetUserInventory);
    table.Add("/Client/AddUserVirtualCurrency", Auth::SessionTicket, true, AddUserVirtualCurrency);
    table.Add("/Client/SubtractUserVirtualCurrency", Auth::SessionTicket, true, SubtractUserVirtualCurrency);
}

std::string EconomyOperations::CatalogVersion(OperationContext& ctx) {
    auto version = ctx.request.OptString("CatalogVersion", 100);
    // A missing and an empty CatalogVersion both mean the primary catalog. The existence check
    // covers the default as well as a name sent by the client.
    std::string name = version && !version->empty() ? *version : Catalog::PrimaryVersion(ctx.db);
    Catalog::RequireExists(ctx.db, name);
    return name;
}

Json EconomyOperations::GetCatalogItems(OperationContext& ctx) {
    return Json{{"Catalog", Catalog::Items(ctx.db, CatalogVersion(ctx))}};
}

Json EconomyOperations::GetStoreItems(OperationContext& ctx) {
    std::string storeId = ctx.request.String("StoreId", 100);
    std::string version = CatalogVersion(ctx);
    auto store = Catalog::Store(ctx.db, version, storeId);
    if (!store) throw ApiError(ErrorCode::StoreNotFound, "No store " + storeId + " in catalog " + version);
    Json result;
    result["CatalogVersion"] = version;
    // MarketingData is left out when the store has none, while a store without a list still
    // answers with an empty one.
    if (store->contains("MarketingData")) result["MarketingData"] = (*store)["MarketingData"];
    result["Source"] = "Admin";
    result["Store"] = store->value("Store", Json::array());
    result["StoreId"] = storeId;
    return result;
}

// The order matters: item, store entry, currency and price are all settled before the charge, and
// the item is granted only after it. Nothing here undoes the charge if a later step throws; that
// is left to the transaction around the request.
Json EconomyOperations::PurchaseItem(OperationContext& ctx) {
    auto& r = ctx.request;
    std::string itemId = r.String("ItemId", 100);
    std::string currency = r.String("VirtualCurrency", 8);
    int32_t price = r.Int32("Price");
    auto storeId = r.OptString("StoreId", 100);
    std::string version = CatalogVersion(ctx);

    auto item = Catalog::Item(ctx.db, version, itemId);
    if (!item) throw ApiError(ErrorCode::ItemNotFound, "No item " + itemId + " in catalog " + version);
    // An item without prices gets an empty object, so it ends in WrongVirtualCurrency below.
    Json prices = item->value("VirtualCurrencyPrices", Json::object());
    if (storeId && !storeId->empty()) {
        auto store = Catalog::Store(ctx.db, version, *storeId);
        if (!store) throw ApiError(ErrorCode::StoreNotFound, "No store " + *storeId + " in catalog " + version);
        std::optional<Json> entry;
        // The loop does not stop at a match, so the last entry for the item wins if a store lists
        // it twice.
        for (const auto& s : store->value("Store", Json::array()))
            if (s.is_object() && s.value("ItemId", "") == itemId) entry = s;
        if (!entry) throw ApiError(ErrorCode::ItemNotFound, "Store " + *storeId + " does not sell " + itemId);
        // Store prices replace the catalog's as a whole and are not merged. With catalog prices AA
        // 100 and BB 5 and a store price of AA 80, the item costs 80 AA and cannot be bought for
        // BB there.
        if (entry->contains("VirtualCurrencyPrices")) prices = (*entry)["VirtualCurrencyPrices"];
    }
    auto listed = prices.find(currency);
    if (listed == prices.end() || !listed->is_number_integer())
        throw ApiError(ErrorCode::WrongVirtualCurrency, itemId + " is not sold for " + currency);
    // The client's price is only compared, so a player with an outdated price is refused and not
    // charged a different amount: listed 500 and sent 450 gives WrongPrice.
    if (listed->get<int64_t>() != price)
        throw ApiError(ErrorCode::WrongPrice, "The price of " + itemId + " is " +
                                                  std::to_string(listed->get<int64_t>()) + " " + currency);
    // Runs before the charge, so a refusal here leaves the balance untouched. It gets the catalog
    // item, not the store entry.
    ShopDealRules::RefuseRepeatPurchase(ctx.db, ctx.playerId, *item);
    // Widened before the minus sign, because negating the lowest 32-bit value would overflow.
    Wallet::Change(ctx.db, ctx.playerId, currency, -static_cast<int64_t>(price), ctx.now, "PurchaseItem:" + itemId);
    Json items = Inventory::Grant(ctx.db, ctx.playerId, version, itemId, ctx.now, ItemPrice{currency, price});
    // A car-parts bundle's parts go into the garage with the charge (within its daily cap).
    GrantCarBundleParts(ctx, *item, version);
    // The purchase record server functions read ("BundleCar" claims a car-parts bundle once).
    ctx.db.Run("INSERT INTO purchases(player_id, item_id, catalog_version, currency, price, time) "
               "VALUES(?, ?, ?, ?, ?, ?)",
               ctx.playerId, itemId, version, currency, price, ctx.now);
    return Json{{"Items", items}};
}

Json EconomyOperations::ConsumeItem(OperationContext& ctx) {
    auto& r = ctx.request;
    std::string instanceId = r.String("ItemInstanceId", 100);
    int32_t count = r.Int32("ConsumeCount");
    // Zero and negative counts stop here and never reach the inventory.
    if (count < 1) throw InvalidField("ConsumeCount", "The ConsumeCount field must be at least 1.");
    int32_t remaining = Inventory::Consume(ctx.db, ctx.playerId, instanceId, count);
    return Json{{"ItemInstanceId", instanceId}, {"RemainingUses", remaining}};
}

Json EconomyOperations::RedeemCoupon(OperationContext& ctx) {
    std::string code = ctx.request.String("CouponCode", 100);
    return Json{{"GrantedItems", RedeemCouponCode(ctx.db, ctx.playerId, code, ctx.now).granted}};
}

// All checks come before the first write, in this order: form of the code, existence, expiry,
// earlier redemption by this player, overall uses. The time is a parameter, so the caller decides
// which clock counts.
EconomyOperations::CouponGrant EconomyOperations::RedeemCouponCode(SqliteConnection& db, const std::string& playerId,
                                                                   const std::string& code, int64_t now) {
    // A coupon code is a short word of letters, digits, "-" and "_"; other text (quotes, spaces,
    // control characters) is no code and never reaches the tables.
    bool word = !code.empty() && code.size() <= 64;
    for (char c : code)
        word = word && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (!word) throw ApiError(ErrorCode::CouponCodeNotFound, "Not a coupon code");
    CouponGrant out;
    std::string itemIds;
    int64_t maxUses = 0, uses = 0;
    {
        auto q = db.Query("SELECT catalog_version, item_ids, max_uses, uses, expires FROM coupons WHERE code = ?", code);
        if (!q.Next()) throw ApiError(ErrorCode::CouponCodeNotFound, "Coupon code not found");
        out.catalogVersion = q.Text(0);
        itemIds = q.Text(1);
        maxUses = q.Int(2);
        uses = q.Int(3);
        // An expired coupon is, to the player, a code that no longer exists.
        if (auto expires = q.OptInt(4); expires && *expires <= now)
            throw ApiError(ErrorCode::CouponCodeNotFound, "This coupon has expired");
    }
    {
        auto q = db.Query("SELECT 1 FROM coupon_redemptions WHERE code = ? AND player_id = ?", code, playerId);
        if (q.Next()) throw ApiError(ErrorCode::CouponAlreadyRedeemed, "This coupon has already been redeemed");
    }
    // A max_uses of 0 or less means no overall limit. With a limit of 3, a coupon used twice still
    // passes and goes to 3; the next player is refused.
    if (maxUses > 0 && uses >= maxUses)
        throw ApiError(ErrorCode::CouponAlreadyRedeemed, "This coupon has no redemptions left");
    out.granted = Json::array();
    // An id listed twice in the coupon is granted twice. One grant can return several records, so
    // they are appended one by one to a flat list.
    for (const auto& id : Json::parse(itemIds)) {
        out.itemIds.push_back(id.get<std::string>());
        for (auto& g : Inventory::Grant(db, playerId, out.catalogVersion, id.get<std::string>(), now))
            out.granted.push_back(g);
    }
    // This row stops the same player next time, while the counter below serves the overall limit;
    // the two must be written together.
    db.Run("INSERT INTO coupon_redemptions(code, player_id, redeemed) VALUES(?, ?, ?)", code, playerId, now);
    db.Run("UPDATE coupons SET uses = uses + 1 WHERE code = ?", code);
    return out;
}

Json EconomyOperations::GetUserInventory(OperationContext& ctx) {
    auto balances = Wallet::Balances(ctx.db, ctx.playerId, ctx.now);
    return Json{{"Inventory", Inventory::Instances(ctx.db, ctx.playerId)},
                {"VirtualCurrency", Wallet::CurrencyMap(balances)},
                {"VirtualCurrencyRechargeTimes", Wallet::RechargeTimes(balances)}};
}

// Shared by the add and subtract calls: a positive sign credits through ClientGrant, any other
// sign debits through Wallet::Change.
Json EconomyOperations::ModifyCurrency(OperationContext& ctx, int sign) {
    auto& r = ctx.request;
    std::string code = r.String("VirtualCurrency", 8);
    int32_t amount = r.Int32("Amount");
    // Without this check a negative amount would turn a subtraction into a credit, since the debit
    // negates it.
    if (amount <= 0) throw InvalidField("Amount", "The Amount field must be a positive number.");
    // Must be read before the change, as BalanceChange is the difference of the two balances and
    // not the requested amount: 100 before and 70 after gives -30.
    int32_t before = Wallet::BalanceOf(ctx.db, ctx.playerId, code, ctx.now).value;
    int32_t after = sign > 0 ? Wallet::ClientGrant(ctx.db, ctx.playerId, code, amount, ctx.now, ctx.env.developerMode)
                             : Wallet::Change(ctx.db, ctx.playerId, code, -static_cast<int64_t>(amount), ctx.now,
                                              "SubtractUserVirtualCurrency");
    return Json{{"Balance", after},
                {"BalanceChange", static_cast<int64_t>(after) - before},
                {"PlayFabId", ctx.playerId},
                {"VirtualCurrency", code}};
}

Json EconomyOperations::AddUserVirtualCurrency(OperationContext& ctx) { return ModifyCurrency(ctx, 1); }

Json EconomyOperations::SubtractUserVirtualCurrency(OperationContext& ctx) { return ModifyCurrency(ctx, -1); }

} // namespace drift::server
