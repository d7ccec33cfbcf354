/*
 * Drives the real shop, its rows, cards and popups against the test service, then checks what the
 * player sees and what the service holds. A typical test sets up the player, the clock or the
 * catalog, opens the shop, clicks, and lets frames and requests run before it looks. Step moves
 * time and frames, while Settle lets the service's answers arrive, so a purchase often needs both
 * in turn. The catalog and the player's data are shared static state, which is why tests overwrite
 * them before they open the shop or fill a row.
 */
#include "ShopFixture.h"

#include "app/util/KelConstants.h"
#include "platform/l10n/Localization.h"

#include <algorithm>

#include "garage/shopcards/DriftShopCarlItem.h"
#include "garage/shopcards/DriftShopMoneyItem.h"
#include "garage/LobbyButtons.h"
#include "platform/scene3d/ParticleSystem.h"

using namespace drift;

namespace {

// ---- the rows ----

TEST_F(ShopWorld, RowHeightsFollowTheDealsAndTheOfferAndTheGoldCounterOpensOnRowZero) {
    // Rows by index: 0 hot deal, 1 limited offer, 2 cars, 3 gems, 4 gold. Heights come from the
    // list's own size callback, so an empty row shows up here as 0 even though it keeps its index.
    DriftShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    DriftShopProductList* list = shop->_shopProductList;
    RecyclingScroller* scroller = list->_scroller;
    auto heights = [&] {
        std::vector<float> h;
        for (int i = 0; i < 5; ++i) h.push_back(list->GetCellViewSize(scroller, i));
        return h;
    };
    EXPECT_EQ(shop->_openShop, Category::Hotdeal);
    EXPECT_EQ(heights(), (std::vector<float>{820, 1200, 132, 332, 332}));
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 0) << "row 0 on top, not the gold row";

    // Every deal bought and no offer current: rows 0 and 1 take no space.
    for (const QV_DriftShopItem& item : PF_GameData::bundleCataogItems)
        if (item.category == Category::Hotdeal) shopData().purchasedItem.push_back(item.productId);
    QV_Data::instance().shopItem.saleItems.clear();
    list->Build({0, 1});
    EXPECT_EQ(heights(), (std::vector<float>{0, 0, 132, 332, 332}));
}

// The jump handlers get the switch state as their argument. A button that is being switched off
// must not scroll, otherwise changing from one tab to another would start two jumps.
TEST_F(ShopWorld, JumpButtonsActOnlyWhenSwitchedOnAndARebuildKeepsTheOffset) {
    DriftShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    RecyclingScroller* scroller = shop->_shopProductList->_scroller;
    shop->OnClickGold(false);
    Step(1);
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 0);
    shop->OnClickGem(true);
    Step(1);
    // Row 3 may start further down than the list can scroll, so the expected offset is capped at
    // the scroll size. Rows 0 to 2 alone take 820 + 1200 + 132 = 2152 before any spacing.
    const float gem = scroller->GetScrollPositionForDataIndex(3, CellViewPosition::Before);
    EXPECT_NEAR(scroller->ScrollPosition(), std::min(gem, scroller->ScrollSize()), 0.01f);
    const float offset = scroller->ScrollPosition();
    // Rebuilding for the hot deal category must not jump to row 0: the player stays where the gem
    // button led.
    shop->_shopProductList->OnRebuild(static_cast<int>(Category::Hotdeal));
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), offset);
    shop->OnClickHotDeal(true);
    Step(1);
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 0);
}

TEST_F(ShopWorld, TheCarRowOffersTheDaysThreeBundlesByParity) {
    // Positions name entries of the Car list; entry 5 names a bundle that is not there.
    PF_GameData::bundleCataogItems.clear();
    // The order is shuffled on purpose, so that a row which simply took the bundles in catalog
    // order would fail. Position 9 lies outside the six bundles.
    const int positions[] = {2, 1, 0, 4, 3, 9};
    for (int i = 0; i < 6; ++i)
        PF_GameData::bundleCataogItems.push_back(Product("car_" + std::to_string(i), Category::Car, positions[i]));
    GameObject* go = Resources::Load(ShopTemplates::CarRow)->Instantiate();
    auto* row = go->GetComponent<DriftShopProductListItemCar>();
    struct Case {
        int day;
        std::vector<std::string> shown;   // "" for a hidden card
    };
    // Odd days use the first three places and even days the last three. Day 1 has positions 2, 1,
    // 0 and shows car_2, car_1, car_0; day 2 has 4, 3, 9 and shows car_4, car_3 and a hidden third
    // card.
    for (const Case& c : {Case{1, {"car_2", "car_1", "car_0"}}, Case{2, {"car_4", "car_3", ""}}}) {
        At(2024, 1, c.day, 12);
        row->ScrollCellIndex(2);
        Engine::StepFrames(2);   // the fill runs one frame later
        std::vector<std::string> shown;
        for (DriftShopCarlItem* card : row->_carItems)
            shown.push_back(card->gameObject()->activeSelf() ? card->_productId : "");
        EXPECT_EQ(shown, c.shown) << "day " << c.day;
    }
    // A deferred fill finds its row gone and does nothing.
    row->ScrollCellIndex(2);
    // The row is destroyed between the request for a fill and the frame that would run it, so the
    // waiting callback must notice that its target is gone.
    Engine::DestroyImmediate(go);
    Engine::StepFrames(2);
}

TEST_F(ShopWorld, CurrencyCardsTakeOnlyPositionsThatNameACard) {
    GameObject* go = Resources::Load(ShopTemplates::MoneyRow)->Instantiate();
    auto* row = go->GetComponent<DriftShopProductListItemMoney>();
    ASSERT_EQ(row->_moneyItems.size(), 3u);
    struct Case {
        std::vector<int> positions;
        std::vector<std::string> filled;   // the product each card holds, "" when hidden
    };
    // A position is the index of a card. With {1, 0}, p0 goes to card 1 and p1 to card 0, and card
    // 2 is hidden. Position -1 and position 3 name no card, so those products are dropped without
    // touching memory outside the three cards.
    const Case cases[] = {
        {{0, 1}, {"p0", "p1", ""}},
        {{1, 0}, {"p1", "p0", ""}},
        {{-1}, {"", "", ""}},
        {{0, 1, 2, 3}, {"p0", "p1", "p2"}},   // four products for three cards
    };
    for (const Case& c : cases) {
        PF_GameData::bundleCataogItems.clear();
        for (size_t i = 0; i < c.positions.size(); ++i)
            PF_GameData::bundleCataogItems.push_back(Product("p" + std::to_string(i), Category::Gem, c.positions[i]));
        // The same row serves all the cases. Clearing the ids keeps a product left from the case
        // before from passing as a fresh fill.
        for (DriftShopMoneyItem* card : row->_moneyItems) card->_productId.clear();
        row->ScrollCellIndex(3);
        Engine::StepFrames(2);
        std::vector<std::string> filled;
        for (DriftShopMoneyItem* card : row->_moneyItems)
            filled.push_back(card->gameObject()->activeSelf() ? card->_productId : "");
        EXPECT_EQ(filled, c.filled) << c.positions.size();
        EXPECT_EQ(row->_category, Category::Gem);
    }
    // The row index chooses the currency: 3 is gems, 4 is gold. Category and title are set within
    // the call, so no frame is needed before these checks; only the cards are filled later.
    row->ScrollCellIndex(4);
    EXPECT_EQ(row->_category, Category::Gold);
    EXPECT_EQ(row->_textTitle->text, Localization::Translate("Shop/str_TitleGold"));
}

// ---- the hot deal ----

TEST_F(ShopWorld, HotDealLabelStepsWithoutTheClockAndItsEndClosesTheShop) {
    shopData().displayHotDealIndex = 0;
    // The 30 spare seconds absorb the time that opening the shop takes, so the label still reads
    // 05m when it is checked.
    shopData().displayHotDealTicks = Now() + 7 * kHour + 5 * kMinute + 30 * kSecond;
    DriftShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    DriftShopProductListItemHotdeal_Item* card = HotdealCard(shop);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->_productId, "Hotdeal_1");
    const std::string head = Localization::Translate("Popup/str_RamainTime") + " ";
    EXPECT_EQ(card->_textRemainTime->text, head + "07h 05m");
    EXPECT_EQ(card->textPrice->text, "30");
    ASSERT_NE(card->_imagePanel->texture, nullptr);
    EXPECT_EQ(card->_imagePanel->texture->name(), "Shop/Package/Hotdeal_1");
    // The clock jumps an hour; the label goes on from its own count: 7:05:30 − 40 s.
    ServerClock::Synchronise(Now() + kHour);
    Step(40);
    EXPECT_EQ(card->_textRemainTime->text, head + "07h 04m");

    // A window with 10 s left: shown, then at 0 every popup closes, the shop with it.
    shopData().displayHotDealTicks = Now() + 10 * kSecond;
    // Reads the new end time and starts the count again from it. Without this call the card would
    // go on with the seven hours it began with.
    card->UpdateRemainTime();
    Step(1);
    EXPECT_EQ(card->_textRemainTime->text, head + "00h 00m");
    Step(20);
    EXPECT_TRUE(manager->StackPopUp().empty());
    EXPECT_FALSE(card->countdownRunning());
    // Reopening shows the next deal.
    shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(HotdealCard(shop)->_productId, "Hotdeal_2");
    EXPECT_EQ(shopData().displayHotDealIndex, 1);
}

// Hotdeal_1 is at position 0 and Hotdeal_2 at position 1. With position 1 removed, the step on
// from 0 finds nothing and starts again at the first deal instead of searching further.
TEST_F(ShopWorld, DealsWithAGapInTheirPositionsComeBackToTheFirst) {
    PF_GameData::bundleCataogItems.erase(
        std::remove_if(PF_GameData::bundleCataogItems.begin(), PF_GameData::bundleCataogItems.end(),
                       [](const QV_DriftShopItem& i) { return i.productId == "Hotdeal_2" || i.productId == "CarParts_1"; }),
        PF_GameData::bundleCataogItems.end());
    std::vector<std::string> shown;
    for (int round = 0; round < 3; ++round) {
        PF_PlayerData::PlayerData.shopData.InitDisplayContent(Category::Hotdeal, [&](const QV_DriftShopItem* item) {
            shown.push_back(item ? item->productId : "");
        });
        Settle();
        // Ends the window one tick ago, so the next round has to choose a deal again rather than
        // keep the current one.
        shopData().displayHotDealTicks = Now() - 1;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Hotdeal_1", "Hotdeal_1", "Hotdeal_1"})) << "position 2 never shows";
}

// ---- the sale offer ----

TEST_F(ShopWorld, TheSaleChoiceReadsLevelWindowPurchasesAndPrerequisite) {
    // Sets the lowest experience of a level: level 1 is 0, level 10 is nine times the amount per
    // level.
    auto level = [](int l) { PF_PlayerData::PlayerData.exp = static_cast<int>((l - 1) * KelConstants::_EXP_PER_LEVEL); };
    auto& rows = QV_Data::instance().shopItem.saleItems;
    // The row starts at level 10 and spans 5 more, both ends included: 10 to 15 fit, 9 and 16 do
    // not.
    rows = {{"Limited_1", "", 10, 5, 1, 1}};
    for (auto [l, current] : std::vector<std::pair<int, bool>>{{9, false}, {10, true}, {15, true}, {16, false}}) {
        level(l);
        EXPECT_EQ(sale().CheckShopSaleIcon(), current) << "level " << l;
    }
    level(12);
    // First shown at 12:00: current two days later at 12:00, over one tick after.
    const std::int64_t shownAt = Now();
    // The 48 hours count from the last field, the time of first showing. The end date, 100 days
    // on, does not close the offer.
    PF_PlayerData::PlayerData.storedData.push_back({"Limited_1_Notify", shownAt + 100 * 24 * kHour, shownAt});
    ServerClock::Synchronise(shownAt + 48 * kHour);
    EXPECT_TRUE(sale().CheckShopSaleIcon());
    ServerClock::Synchronise(shownAt + 48 * kHour + 1);
    EXPECT_FALSE(sale().CheckShopSaleIcon());
    EXPECT_TRUE(sale().CurSaleItem().empty());
    // Puts the clock back inside the window, so that the cases below depend only on row order,
    // prerequisite and purchases.
    ServerClock::Synchronise(shownAt);

    // Of two fitting rows the first, whatever the priority.
    rows = {{"Limited_1", "", 1, 50, 1, 1}, {"Limited_2", "", 1, 50, 1, 99}};
    ASSERT_TRUE(sale().CheckShopSaleIcon());
    EXPECT_EQ(sale().CurSaleItem(), "Limited_1");
    // A missing prerequisite skips the row; its purchase makes it current; a bought one is out.
    rows = {{"Limited_2", "Limited_1", 1, 50, 1, 1}};
    EXPECT_FALSE(sale().CheckShopSaleIcon());
    shopData().purchasedItem.push_back("Limited_1");
    ASSERT_TRUE(sale().CheckShopSaleIcon());
    EXPECT_EQ(sale().CurSaleItem(), "Limited_2");
    shopData().purchasedItem.push_back("Limited_2");
    EXPECT_FALSE(sale().CheckShopSaleIcon());
}

// Opening the shop is what starts the 48 hours: the card stores the first showing under the
// product's id plus "_Notify" and sends it to the service, so a restart of the game cannot begin
// the window anew.
TEST_F(ShopWorld, TheLimitedCardStartsTheWindowAndCountsTotalHours) {
    PF_PlayerData::PlayerData.exp = 0;
    DriftShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const QV_StoredDataInfo* entry = PF_PlayerData::PlayerData.FindStoredDataById("Limited_1_Notify");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->EndDate - entry->ExtraData, 100 * 24 * kHour);
    const std::vector<std::string> sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "UpdateUserData"), sent.end()) << "the new entry is saved";
    auto* row = ActiveRow<DriftShopProductLimitedDeal>(shop);
    ASSERT_NE(row, nullptr);
    DriftShopProductListItemLimitedDeal_Item* card = row->_limitedDealListItem;
    EXPECT_EQ(card->_textPrice->text, "\u20A9 50");
    // At least 50 seconds of the 48 hours are gone, which leaves just over 47:59. The card shows
    // hours beyond 24 as they are, whereas the popup turns them into days.
    Step(50);
    EXPECT_EQ(card->_textRemainTime->text, Localization::Translate("Popup/str_RamainTime") + " 47h 59m");
}

TEST_F(ShopWorld, ThePopupCountsDaysThenHoursAndClosesWithoutAProduct) {
    const std::string head = Localization::Translate("Popup/str_RamainTime") + " : ";
    struct Case {
        std::int64_t left;
        std::string label;
    };
    // 27 hours are shown as 1 day 3 hours, and 23:10:30 as 23 hours 10 minutes. The extra 30
    // seconds keep the label from dropping a unit while the popup opens.
    const Case cases[] = {{27 * kHour + 30 * kSecond, Localization::TranslateFormat("Popup/str_TimeWithDay", 1, 3)},
                          {23 * kHour + 10 * kMinute + 30 * kSecond,
                           Localization::TranslateFormat("Popup/str_TimeWithHour", 23, 10)}};
    for (const Case& c : cases) {
        // Places the first showing so that exactly the wanted time remains of the 48 hours. For 27
        // hours left, that is 21 hours ago, less the 30 spare seconds.
        PF_PlayerData::PlayerData.storedData = {{"Limited_1_Notify", 0, Now() - 48 * kHour + c.left}};
        sale().DoOpenPopup("Limited_1", true);
        ASSERT_TRUE(StepUntil([&] { return Shown<DriftShopSalePopup>(DriftShopSalePopup::DialogName) != nullptr; }));
        Step(0.2);
        DriftShopSalePopup* popup = Shown<DriftShopSalePopup>(DriftShopSalePopup::DialogName);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->_textRemainTime->text, head + c.label);
        EXPECT_EQ(popup->textPrice->text, "50");
        popup->OnClickCancel();
        Step(0.5);
    }
    sale().DoOpenPopup("NoSuchProduct", true);
    Step(0.5);
    EXPECT_EQ(Shown<DriftShopSalePopup>(DriftShopSalePopup::DialogName), nullptr);
    EXPECT_TRUE(manager->StackPopUp().empty());
}

// Two separate limits hold the popup back: a mark for the day and the stored time of the last
// automatic opening. Crossing midnight lifts the first but not the second, so the test starts at
// 23:30.
TEST_F(ShopWorld, TheAutomaticPopupComesOncePerDayAndAnHourApart) {
    SystemOption& options = GameController::Instance()->systemOption();
    At(2024, 1, 10, 23, 30);
    PF_PlayerData::PlayerData.storedData = {{"Limited_1_Notify", 0, Now()}};
    ASSERT_TRUE(sale().CheckShopSaleIcon());
    options.SetDoNowShowAgain("Limited_1");   // shown today
    sale().DoSpawnAutoPopup();
    Step(0.5);
    EXPECT_EQ(Shown<DriftShopSalePopup>(DriftShopSalePopup::DialogName), nullptr) << "shown today";
    const std::string key = std::string("DO_SPAWN_AUTO_POPUP_") + "Limited_1";
    options.SaveTime(key, Now());   // the last automatic opening, 23:30
    // A new day, but only 59 minutes after 23:30, so the hour still blocks it. At 00:30 exactly 60
    // minutes have passed, which is enough, and that opening stores its own time.
    At(2024, 1, 11, 0, 29);
    sale().DoSpawnAutoPopup();
    Step(0.5);
    EXPECT_EQ(Shown<DriftShopSalePopup>(DriftShopSalePopup::DialogName), nullptr) << "within the hour";
    At(2024, 1, 11, 0, 30);
    sale().DoSpawnAutoPopup();
    Step(0.5);
    EXPECT_NE(Shown<DriftShopSalePopup>(DriftShopSalePopup::DialogName), nullptr);
    EXPECT_EQ(options.GetSaveTime(key), Now());
}

// ---- buying a deal ----

TEST_F(ShopWorld, ABoughtHotDealIsChargedFliesAndMakesWayForTheNext) {
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GM", 100);
    // The admin call changes the service's balance alone. The game has to fetch the inventory
    // before the shop can see the 100 gems.
    PF_PlayerData::GetUserInventory();
    ASSERT_TRUE(Settle());
    const int gold = ServiceBalance("GC");
    shopData().displayHotDealTicks = Now() + kHour;
    DriftShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    DriftShopProductListItemHotdeal_Item* card = HotdealCard(shop);
    ASSERT_EQ(card->_productId, "Hotdeal_1");
    card->OnClickProduct();
    ASSERT_TRUE(AcceptBox());
    // The first Settle completes the purchase, the frames let the shop react to it, and the second
    // Settle completes the requests that reaction sends.
    ASSERT_TRUE(Settle());
    Step(1);
    ASSERT_TRUE(Settle());
    // The deal costs 30 gems: 100 - 30 = 70. Its 3000 gold is added by the service, and the HUD
    // only shows the flight.
    EXPECT_EQ(ServiceBalance("GM"), 70);
    EXPECT_EQ(ServiceBalance("GC"), gold + 3000);
    EXPECT_EQ(hud->flights, (std::vector<std::string>{"GC 3000", "LT 1"}));
    EXPECT_TRUE(shopData().FindPurchasedItemById("Hotdeal_1"));
    // Row 0 now shows the first remaining deal with a new window.
    std::string first;
    for (const QV_DriftShopItem& item : PF_GameData::bundleCataogItems)
        if (first.empty() && item.category == Category::Hotdeal && item.productId != "Hotdeal_1") first = item.productId;
    EXPECT_EQ(HotdealCard(shop)->_productId, first) << "the first remaining one in catalog order";
    // The new window is 8 hours long. The 10 seconds of tolerance cover the time that has passed
    // since the deal was chosen.
    EXPECT_NEAR(static_cast<double>(shopData().displayHotDealTicks - Now()), 8.0 * kHour, 10.0 * kSecond);
    // The saved record holds the purchase; the close sends the shop's log.
    bool saved = false;
    for (const auto& call : Fake().Calls())
        if (call.path.ends_with("UpdateUserData") && call.body.dump().find("Hotdeal_1") != std::string::npos) saved = true;
    EXPECT_TRUE(saved);
    manager->CloseAllPopUp();
    GameController::Instance()->OnClickShopGold();
    Step(1);
    manager->DoHideMe(DriftShop::DialogName, true);
    Step(1);
    ASSERT_TRUE(Settle());

    // The service refuses it a second time.
    bool refused = false;
    // Goes past the shop straight to the purchase call, since the shop no longer offers this deal.
    // The refusal has to come with no second charge, so the balance stays at 70.
    PF_GamePlay::PurchaseStoreItem(*PF_GameData::GetCatalogItem("Hotdeal_1"), "shop_bundle",
                                   [&](bool ok) { refused = !ok; });
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(refused);
    EXPECT_EQ(ServiceBalance("GM"), 70);
}

// The log goes out when the shop is hidden, not at the purchase, so the test hides the shop and
// lets the request finish before it reads the event.
TEST_F(ShopWorld, TheShopLogOfADealHoldsItsRewardAndId) {
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GM", 100);
    PF_PlayerData::GetUserInventory();
    ASSERT_TRUE(Settle());
    shopData().displayHotDealTicks = Now() + kHour;
    DriftShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    HotdealCard(shop)->OnClickProduct();
    ASSERT_TRUE(AcceptBox());
    ASSERT_TRUE(Settle());
    Step(1);
    manager->DoHideMe(DriftShop::DialogName, true);
    Step(1);
    ASSERT_TRUE(Settle());
    const Json body = EventBody("Change_Shop");
    EXPECT_NE(body.dump().find("Hotdeal_1"), std::string::npos) << body.dump();
    EXPECT_NE(body.dump().find("3000"), std::string::npos) << body.dump();
}

TEST_F(ShopWorld, ABoughtLimitedDealEmptiesRowOne) {
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GM", 100);
    PF_PlayerData::GetUserInventory();
    ASSERT_TRUE(Settle());
    DriftShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    auto* row = ActiveRow<DriftShopProductLimitedDeal>(shop);
    ASSERT_NE(row, nullptr);
    row->_limitedDealListItem->OnClickProduct();
    ASSERT_TRUE(AcceptBox());
    ASSERT_TRUE(Settle());
    Step(1);
    ASSERT_TRUE(Settle());
    // The limited deal costs 50 of the 100 gems. Once it is bought there is no current offer, so
    // row 1 shrinks to 0 at once, without reopening the shop.
    EXPECT_EQ(ServiceBalance("GM"), 50);
    EXPECT_EQ(shop->_shopProductList->GetCellViewSize(shop->_shopProductList->_scroller, 1), 0);
    EXPECT_FALSE(sale().CheckShopSaleIcon());
}

TEST_F(ShopWorld, TooFewGemsAsksForTheGemShopAndBuysNothing) {
    // One gem short of the price of 30, the closest balance that must fail.
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GM", 29);
    PF_PlayerData::GetUserInventory();
    ASSERT_TRUE(Settle());
    DriftShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // Counted after the shop has opened, because opening sends requests of its own. An equal count
    // at the end proves that the refusal was decided on the device.
    const size_t calls = CallCount();
    HotdealCard(shop)->OnClickProduct();
    ASSERT_TRUE(StepUntil([&] {
        GameObject* go = manager->GetDialog(ToastPopup::DialogName);
        return go && go->activeInHierarchy();
    }));
    Step(0.1);
    EXPECT_EQ(manager->GetDialog(ToastPopup::DialogName)->GetComponent<ToastPopup>()->_popupData.msg,
              Localization::Translate("Notice/str_NotEnoughGem"));
    EXPECT_EQ(CallCount(), calls);
}

} // namespace

namespace {

// The button is assembled by hand with just the parts it uses. Emission starts switched off, so
// the last check can tell that it was switched on along the way.
TEST_F(ShopWorld, TheSaleButtonRefusesDuringARaceAndElseOpensTheOffer) {
    GameObject* go = GameObject::CreateUI("HudButton_Sale");
    auto* button = go->AddComponent<SaleContoller>();
    button->_goContents = GameObject::CreateUI("Contents", &go->transform());
    button->_particleFx = GameObject::Create("Fx", &go->transform())->AddComponent<ParticleSystem>();
    button->_particleFx->emission.enabled = false;
    PF_GamePlay::isRaceTime = true;
    button->OnClickSaleIcon();
    Step(0.2);
    EXPECT_EQ(Shown<DriftShopSalePopup>(DriftShopSalePopup::DialogName), nullptr);
    GameObject* toast = manager->GetDialog(InstanceToastPopup::DialogName);
    ASSERT_NE(toast, nullptr);
    // The flag is global to the game, so it must be cleared before the second click, which is
    // expected to open the offer.
    PF_GamePlay::isRaceTime = false;
    Step(3);
    button->OnClickSaleIcon();
    Step(0.5);
    EXPECT_NE(Shown<DriftShopSalePopup>(DriftShopSalePopup::DialogName), nullptr);
    button->DoHide();
    EXPECT_TRUE(button->_particleFx->emission.enabled);
    EXPECT_FALSE(button->_goContents->activeSelf());
}

} // namespace
