/*
 * Runs the service's economy through the client: currencies, recharging tickets, purchases,
 * stores, coupons and consumables. Each test signs in a fresh account, makes calls in a fixed
 * order and compares balances and error numbers, so later steps depend on what earlier ones left
 * behind. Starting funds come from client calls or from the service's admin interface, and
 * recharge times are exact because the service clock moves only when a test advances it.
 */
#include "BackendFixture.h"

namespace {

using namespace drift;
using Client = BackendClient;

// Passes the amount on unchecked, so zero and negative values can be used to provoke refusals.
AddUserVirtualCurrencyRequest Add(const std::string& code, int amount) {
    AddUserVirtualCurrencyRequest r;
    r.VirtualCurrency = code;
    r.Amount = amount;
    return r;
}
SubtractUserVirtualCurrencyRequest Subtract(const std::string& code, int amount) {
    SubtractUserVirtualCurrencyRequest r;
    r.VirtualCurrency = code;
    r.Amount = amount;
    return r;
}

// A new account starts with no GC, so adding 100 gives 100 and spending 30 leaves 70. The reported
// change carries a sign: -30 for the subtraction.
TEST_F(BackendFixture, CurrencyAddAndSubtractReportBalances) {
    auto& a = SignedIn("wallet-a");
    auto added = Run(a, &Client::AddUserVirtualCurrency, Add("GC", 100)).Ok();
    EXPECT_EQ(added.Balance, 100);
    EXPECT_EQ(added.BalanceChange, 100);
    EXPECT_EQ(added.VirtualCurrency.value_or(""), "GC");
    auto spent = Run(a, &Client::SubtractUserVirtualCurrency, Subtract("GC", 30)).Ok();
    EXPECT_EQ(spent.Balance, 70);
    EXPECT_EQ(spent.BalanceChange, -30);

    struct Refusal {
        const char* name;
        int code;
        Outcome<ModifyUserVirtualCurrencyResult> out;
    };
    // The calls run here, in the listed order, while the vector is built; the loop only compares.
    // Spending 71 is one more than the balance of 70, the smallest amount that must be refused.
    std::vector<Refusal> refusals = {
        {"overspend", 1059, Run(a, &Client::SubtractUserVirtualCurrency, Subtract("GC", 71))},
        {"negative add", 1000, Run(a, &Client::AddUserVirtualCurrency, Add("GC", -5))},
        {"zero subtract", 1000, Run(a, &Client::SubtractUserVirtualCurrency, Subtract("GC", 0))},
        {"unknown code", 1051, Run(a, &Client::AddUserVirtualCurrency, Add("XX", 5))},
    };
    for (const auto& r : refusals) EXPECT_EQ(r.out.Code(), r.code) << r.name;
    // Four refusals later the balance is still 70, so none of them had a partial effect.
    EXPECT_EQ(Run(a, &Client::GetUserInventory, GetUserInventoryRequest{}).Ok().VirtualCurrency.at("GC"), 70);
}

TEST_F(BackendFixture, TicketsRechargeToTheirMaximumOnTheServiceClock) {
    auto& a = SignedIn("tickets-a");
    // A new account holds the full 5 tickets; spending 3 leaves 2 and starts the recharge.
    EXPECT_EQ(Run(a, &Client::SubtractUserVirtualCurrency, Subtract("TK", 3)).Ok().Balance, 2);
    auto inventory = Run(a, &Client::GetUserInventory, GetUserInventoryRequest{}).Ok();
    // Refers into `inventory`, so it must not be used once that variable is assigned again below.
    const auto& tk = inventory.VirtualCurrencyRechargeTimes.at("TK");
    EXPECT_EQ(tk.RechargeMax, 5);
    EXPECT_EQ(tk.SecondsToRecharge, 600);   // 144 a day: one every ten minutes
    EXPECT_EQ(tk.RechargeTime.ToWireText(), "2024-01-01T00:10:00.000Z");

    // Exactly one interval: 2 tickets become 3, and the next is due ten minutes later, at 00:20.
    service.Clock().Advance(std::chrono::minutes(10));
    inventory = Run(a, &Client::GetUserInventory, GetUserInventoryRequest{}).Ok();
    EXPECT_EQ(inventory.VirtualCurrency.at("TK"), 3);
    EXPECT_EQ(inventory.VirtualCurrencyRechargeTimes.at("TK").RechargeTime.ToWireText(), "2024-01-01T00:20:00.000Z");

    // The time is now 00:17. Spending one ticket leaves 2, and the unit due at 00:20 is still 180
    // seconds away; a restarted interval would show 600.
    service.Clock().Advance(std::chrono::minutes(7));
    EXPECT_EQ(Run(a, &Client::SubtractUserVirtualCurrency, Subtract("TK", 1)).Ok().Balance, 2);
    // Spending does not restart the clock of a unit already under way.
    inventory = Run(a, &Client::GetUserInventory, GetUserInventoryRequest{}).Ok();
    EXPECT_EQ(inventory.VirtualCurrencyRechargeTimes.at("TK").SecondsToRecharge, 180);

    // From 00:17 to 02:17 twelve intervals end, which would make 14 tickets without the cap of 5.
    // At the maximum nothing is recharging, so the remaining time is 0.
    service.Clock().Advance(std::chrono::hours(2));
    inventory = Run(a, &Client::GetUserInventory, GetUserInventoryRequest{}).Ok();
    EXPECT_EQ(inventory.VirtualCurrency.at("TK"), 5);   // capped at the maximum
    EXPECT_EQ(inventory.VirtualCurrencyRechargeTimes.at("TK").SecondsToRecharge, 0);
    // The client cannot add tickets past the recharge maximum; extra tickets are "GT".
    EXPECT_EQ(Run(a, &Client::AddUserVirtualCurrency, Add("TK", 2)).Code(), 1214);
    // GT is a balance of its own: adding to it works while TK is full, and TK stays at 5.
    EXPECT_EQ(Run(a, &Client::AddUserVirtualCurrency, Add("GT", 2)).Ok().Balance, 2);
    EXPECT_EQ(Run(a, &Client::GetUserInventory, GetUserInventoryRequest{}).Ok().VirtualCurrency.at("TK"), 5);
}

// Goes through the refusals first, each with its own error number, then buys the same item at the
// store's price, so the final balances also show that the refusals cost nothing.
TEST_F(BackendFixture, PurchaseBeyondTheBalanceIsRefusedAndChangesNothing) {
    auto& a = SignedIn("shop-a");
    // 5 is below the price of 10, so a correct offer fails for lack of funds alone.
    service.Admin().SetCurrency(a.Session().playFabId, "GM", 5);
    PurchaseItemRequest buy;
    buy.ItemId = "Gold_1";
    buy.VirtualCurrency = "GM";
    buy.Price = 10;
    EXPECT_EQ(Run(a, &Client::PurchaseItem, buy).Code(), 1059);
    auto inventory = Run(a, &Client::GetUserInventory, GetUserInventoryRequest{}).Ok();
    EXPECT_EQ(inventory.VirtualCurrency.at("GM"), 5);
    EXPECT_EQ(inventory.VirtualCurrency.at("GC"), 0);
    EXPECT_TRUE(inventory.Inventory.empty());

    // 50 covers the price, so the next refusals come from the offer and not from the balance.
    service.Admin().SetCurrency(a.Session().playFabId, "GM", 50);
    buy.Price = 9;
    EXPECT_EQ(Run(a, &Client::PurchaseItem, buy).Code(), 1053);   // not the listed price
    // The account has no GC at this point, yet the answer is 1052 and not 1059: a currency the
    // item is not sold for is reported ahead of missing funds.
    buy.VirtualCurrency = "GC";
    EXPECT_EQ(Run(a, &Client::PurchaseItem, buy).Code(), 1052);   // not sold for gold
    buy.VirtualCurrency = "GM";
    buy.Price = 8;
    buy.StoreId = "Shop";                                           // the store's own price
    auto bought = Run(a, &Client::PurchaseItem, buy).Ok();
    // One entry only, the bundle itself: its content is currency, which shows up in the balance
    // and not as an item.
    ASSERT_EQ(bought.Items.size(), 1u);
    EXPECT_EQ(bought.Items[0].ItemId.value_or(""), "Gold_1");
    EXPECT_EQ(bought.Items[0].UnitPrice, 8u);
    inventory = Run(a, &Client::GetUserInventory, GetUserInventoryRequest{}).Ok();
    // 50 less the store price of 8. The refused attempts at 10 and 9 took nothing.
    EXPECT_EQ(inventory.VirtualCurrency.at("GM"), 42);
    EXPECT_EQ(inventory.VirtualCurrency.at("GC"), 1000);   // the bundle's currency

    // A bundle with an item: the bundle and its content with the bundle as parent.
    PurchaseItemRequest parts;
    parts.ItemId = "CarParts_1";
    parts.VirtualCurrency = "GC";
    parts.Price = 500;
    auto granted = Run(a, &Client::PurchaseItem, parts).Ok();
    // The order matters to the checks: the bundle comes first, then its content, whose parent is
    // the bundle's instance id and not its catalog id.
    ASSERT_EQ(granted.Items.size(), 2u);
    EXPECT_EQ(granted.Items[1].ItemId.value_or(""), "car_001");
    EXPECT_EQ(granted.Items[1].BundleParent, granted.Items[0].ItemInstanceId);
}

TEST_F(BackendFixture, CatalogStoresCouponsAndConsumables) {
    auto& a = SignedIn("catalog-a");
    GetCatalogItemsRequest catalogRequest;
    catalogRequest.CatalogVersion = "Garage";
    auto catalog = Run(a, &Client::GetCatalogItems, catalogRequest).Ok();
    ASSERT_GE(catalog.Catalog.size(), 5u);
    // Points into `catalog`, which must stay alive and unchanged while it is used. It stays null
    // if the item is missing, and the assertion below then ends the test.
    const CatalogItem* parts = nullptr;
    for (const auto& item : catalog.Catalog)
        if (item.ItemId == "CarParts_1") parts = &item;
    ASSERT_TRUE(parts && parts->VirtualCurrencyPrices.size() == 2);
    EXPECT_EQ(parts->VirtualCurrencyPrices.begin()->first, "GC");   // listed order kept
    ASSERT_TRUE(parts->CustomData);
    // CustomData arrives as JSON text, so the check looks for a piece of it, without spaces around
    // the colon.
    EXPECT_NE(parts->CustomData->find("\"category\":\"Hotdeal\""), std::string::npos);
    ASSERT_TRUE(parts->Bundle);
    EXPECT_EQ(parts->Bundle->BundledItems.at(0), "car_001");

    GetStoreItemsRequest storeRequest;
    storeRequest.StoreId = "Shop";
    auto store = Run(a, &Client::GetStoreItems, storeRequest).Ok();
    EXPECT_EQ(store.Store.size(), 2u);
    storeRequest.StoreId = "Nowhere";
    EXPECT_EQ(Run(a, &Client::GetStoreItems, storeRequest).Code(), 1221);

    RedeemCouponRequest coupon;
    coupon.CouponCode = "WELCOME";
    auto redeemed = Run(a, &Client::RedeemCoupon, coupon).Ok();
    EXPECT_EQ(redeemed.GrantedItems.size(), 1u);
    // The same coupon works once per account; a second try gets 1226, while an unknown code gets
    // 1016.
    EXPECT_EQ(Run(a, &Client::RedeemCoupon, coupon).Code(), 1226);
    coupon.CouponCode = "NOPE";
    EXPECT_EQ(Run(a, &Client::RedeemCoupon, coupon).Code(), 1016);

    // Pays for exactly two kits at 50 each.
    service.Admin().SetCurrency(a.Session().playFabId, "GC", 100);
    PurchaseItemRequest kit;
    kit.ItemId = "BoostKit";
    kit.VirtualCurrency = "GC";
    kit.Price = 50;
    Run(a, &Client::PurchaseItem, kit).Ok();
    auto stacked = Run(a, &Client::PurchaseItem, kit).Ok();   // stackable: same instance, more uses
    ASSERT_EQ(stacked.Items.size(), 1u);
    // After the second purchase the single instance holds 6 uses, the starting point for the
    // counts below.
    EXPECT_EQ(stacked.Items[0].RemainingUses.value_or(0), 6);
    ConsumeItemRequest use;
    use.ItemInstanceId = stacked.Items[0].ItemInstanceId.value_or("");
    // 6 - 4 leaves 2. Asking for 3 is then refused as a whole with 1062, which the next call
    // proves by still finding 2 uses to consume.
    use.ConsumeCount = 4;
    EXPECT_EQ(Run(a, &Client::ConsumeItem, use).Ok().RemainingUses, 2);
    use.ConsumeCount = 3;
    EXPECT_EQ(Run(a, &Client::ConsumeItem, use).Code(), 1062);
    use.ConsumeCount = 2;
    EXPECT_EQ(Run(a, &Client::ConsumeItem, use).Ok().RemainingUses, 0);
    // Another number than for too few uses: at 0 the instance leaves the inventory, so its id is
    // no longer found.
    EXPECT_EQ(Run(a, &Client::ConsumeItem, use).Code(), 1047);   // used up and gone
}

} // namespace
