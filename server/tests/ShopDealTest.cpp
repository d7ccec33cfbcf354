/*
 * Buys shop packs through the service to see which sell once per player, then checks the rule
 * behind it, ShopDealRules::IsOneTimeDeal, directly on hand-built catalog items. The purchase test
 * reads balances before and after a refusal, so it also covers that no money moves.
 */
#include "ServiceFixture.h"

#include "platform/backend/BackendErrorCode.h"
#include "server/ShopDealRules.h"

namespace {

using drift::server::ShopDealRules;

class ShopDealTest : public ServiceFixture {
protected:
    Reply Buy(const Login& login, const std::string& item, const std::string& code, int price) {
        return Call("/Client/PurchaseItem",
                    Json{{"ItemId", item}, {"VirtualCurrency", code}, {"Price", price}, {"StoreId", "shop_bundle"}},
                    login.ticket);
    }
    int Balance(const Login& login, const std::string& code) {
        // A currency missing from the inventory reads as 0.
        return Call("/Client/GetUserInventory", Json::object(), login.ticket).data()["VirtualCurrency"].value(code, 0);
    }
};

TEST_F(ShopDealTest, ADealSellsOncePerPlayerAndOtherPacksAgain) {
    auto login = SignIn("deal-1");
    auto other = SignIn("deal-2");
    // Both players can pay for everything below, so a refusal cannot come from an empty purse.
    service.Admin().SetCurrency(login.playerId, "GM", 500);
    service.Admin().SetCurrency(other.playerId, "GM", 500);
    ASSERT_EQ(Buy(login, "Hotdeal_1", "GM", 30).status, 200);
    EXPECT_EQ(Balance(login, "GC"), 3000);
    auto again = Buy(login, "Hotdeal_1", "GM", 30);
    EXPECT_EQ(again.errorCode(), static_cast<int>(drift::BackendErrorCode::OverLimit)) << again.json.dump();
    // 500 less the one paid deal of 30 is 470; a second charge would leave 440.
    EXPECT_EQ(Balance(login, "GM"), 470) << "the refusal charged nothing";
    EXPECT_EQ(Balance(login, "GC"), 3000);
    EXPECT_EQ(Buy(other, "Hotdeal_1", "GM", 30).status, 200) << "once per player, not once in all";
    ASSERT_EQ(Buy(login, "Limited_1", "GM", 50).status, 200);
    EXPECT_EQ(Buy(login, "Limited_1", "GM", 50).errorCode(), static_cast<int>(drift::BackendErrorCode::OverLimit));
    // A currency pack is bought as often as the player likes.
    ASSERT_EQ(Buy(login, "Gold_1", "GM", 10).status, 200);
    EXPECT_EQ(Buy(login, "Gold_1", "GM", 10).status, 200);
}

// A plain TEST, since the rule needs only an item and no running service.
TEST(ShopDealRulesTest, TheCategoryDecidesAsTheGameReadsIt) {
    using Json = ShopDealRules::Json;
    // Null leaves CustomData out and an object is stored as its JSON text. A string goes in
    // untouched: dumping it would add quotes and turn "not json" into valid JSON, which is another
    // case.
    auto bundle = [](Json custom) {
        Json item{{"ItemId", "x"}, {"Bundle", Json::object()}};
        if (!custom.is_null()) item["CustomData"] = custom.is_string() ? custom : Json(custom.dump());
        return item;
    };
    struct Case {
        Json item;
        bool deal;
    };
    // Among bundles with readable custom data only the exact names Gold, Car and Limited escape
    // being a deal; an unknown, misspelt or absent category counts as one.
    const Case cases[] = {
        {bundle(Json{{"category", "Hotdeal"}}), true},
        {bundle(Json{{"category", "LimitedDeal"}}), true},
        {bundle(Json{{"category", "gold"}}), true},   // names are exact: the game shows it as a hot deal
        {bundle(Json{{"position", "1"}}), true},       // no category: a hot deal too
        {bundle(Json{{"category", "Gold"}}), false},
        {bundle(Json{{"category", "Car"}}), false},
        {bundle(Json{{"category", "Limited"}}), false},
        {bundle(Json("not json")), false},             // no shop product on the game's side
        {bundle(Json()), false},
        {Json{{"ItemId", "car"}, {"CustomData", Json{{"category", "Hotdeal"}}.dump()}}, false},   // not a bundle
    };
    for (const Case& c : cases) EXPECT_EQ(ShopDealRules::IsOneTimeDeal(c.item), c.deal) << c.item.dump();
}

} // namespace
