/*
 * Drives the ticket shop popup, its money cards, the car parts card and the getting-car effect
 * against an in-memory economy world, checking what the player sees and what the service holds. A
 * test usually loads the catalog, sets balances on the service, builds a shop, fills its cards and
 * then clicks or purchases, stepping engine frames until the calls settle. Cards are filled from
 * the static PF_GameData and PF_PlayerData, so these have to be loaded before OnShow or
 * UpdateData. Fly-ins go through the static HudFlow slot, where a recorder notes them instead of
 * animating.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/PopupLayout.h"
#include "app/settings/SystemOption.h"
#include "app/store/PF_GameData.h"
#include "garage/TicketShopPopup.h"
#include "garage/shopcards/DriftShopCarlItem.h"
#include "garage/shopcards/DriftShopMoneyItem.h"
#include "garage/shopcards/GettingCarEffect.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/standins/RewardedAdsStandIn.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;

namespace {

// Records the fly-ins the cards ask the HUD for.
class FlyInRecorder : public HudFlow {
public:
    // One entry per fly-in, in call order. Tests compare the whole list, so an extra or a repeated
    // flight fails as well as a missing one.
    std::vector<std::string> flights;
    int refreshes = 0;
    void OnHUDChange(HUDType) override {}
    void UpdateVirtualCurrency(bool) override { ++refreshes; }
    void UpdateExp() override {}
    void ClearMoneyTransfer() override {}
    void DoGetGold(int amount, Vector3, bool, std::function<void()>, bool, bool) override {
        flights.push_back("GC " + std::to_string(amount));
    }
    void DoGetGem(int amount, Vector3, bool, std::function<void()>, bool, bool) override {
        flights.push_back("GM " + std::to_string(amount));
    }
    // The prefix is the recorder's own label, not the currency code on the service: a pack that
    // pays out GT is also noted as "TK 5 counter". The suffix shows that displayInTicket was true.
    // The completion callback is dropped here as in the two methods above, so no test can depend
    // on a fly-in finishing.
    void DoGetTicket(int amount, Vector3, bool displayInTicket, std::function<void()>) override {
        flights.push_back("TK " + std::to_string(amount) + (displayInTicket ? " counter" : ""));
    }
};

class ShopCardsTest : public EconomyWorld {
protected:
    // The base world has to exist first. The shop template and pool items are registered before
    // any test builds a popup or spawns an effect, and shopManager is static, so its reward and
    // purchase lists are emptied to keep counts from an earlier test out.
    void SetUp() override {
        EconomyWorld::SetUp();
        flyIns = std::make_shared<FlyInRecorder>();
        HudFlow::SetCurrent(flyIns);
        TicketShopPopup::RegisterTemplate();
        shop_cards::RegisterPoolItems();
        PF_PlayerData::shopManager.Reset();
    }
    // Takes the recorder out of the static HudFlow slot before the world goes down, so the next
    // test does not start with this one's.
    void TearDown() override {
        HudFlow::SetCurrent(nullptr);
        EconomyWorld::TearDown();
    }
    // An ASSERT needs a function returning void, and a failing one leaves this helper only; the
    // calling test carries on.
    void LoadCatalog() {
        PF_GameData::GetCatalogInfo();
        ASSERT_TRUE(Settle());
        ASSERT_FALSE(PF_GameData::bundleCataogItems.empty());
    }
    // Writes the listed codes on the service, then fetches the inventory so the client's copy
    // agrees with it. Codes not listed keep their balance: setting GM to 20 after {GM 19, GT 0}
    // leaves GT at 0. The wait ends on the callback, whichever result it reports.
    void SetBalances(const std::map<std::string, int>& balances) {
        for (const auto& [code, amount] : balances) service.Admin().SetCurrency(PF_PlayerData::PlayerId, code, amount);
        bool done = false;
        PF_PlayerData::GetUserInventory([&](bool) { done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }
    // Returns a copy of the first bundle with this id. A missing id is recorded as a failure and
    // yields an empty item, since ASSERT cannot be used in a function that returns a value.
    static QV_DriftShopItem Bundle(const std::string& id) {
        for (const QV_DriftShopItem& item : PF_GameData::bundleCataogItems)
            if (item.productId == id) return item;
        ADD_FAILURE() << "no bundle " << id;
        return {};
    }
    // Each call builds a separate shop. OnShow is left to the test, so the cards stay unfilled
    // until it or UpdateData runs.
    TicketShopPopup* Shop() {
        GameObject* go = GameObject::CreateUI("Shop");
        TicketShopPopup::Build(*go);
        return go->GetComponent<TicketShopPopup>();
    }
    // Null unless the dialog is open as well as present, so a box the manager still keeps after
    // closing does not count.
    ToastPopup* Box() {
        GameObject* go = manager->GetDialog(ToastPopup::DialogName);
        return go && IsOpen(ToastPopup::DialogName) ? go->GetComponent<ToastPopup>() : nullptr;
    }
    // Gives an empty string when there is no toast or it is no longer open.
    std::string ToastText() {
        GameObject* go = manager->GetDialog(InstanceToastPopup::DialogName);
        auto* toast = go ? go->GetComponent<InstanceToastPopup>() : nullptr;
        return toast && IsOpen(InstanceToastPopup::DialogName) ? toast->_strContents : "";
    }
    // The extra frames let the closing finish before the next Box() or ToastText() looks.
    void CloseDialogs() {
        manager->CloseAllPopUp();
        Engine::StepFrames(5);
    }
    std::shared_ptr<FlyInRecorder> flyIns;
};

QV_DriftShopItem Item(const std::string& id, int position, const std::string& dc = "0") {
    QV_DriftShopItem item;
    item.category = GameEnums::ProductCategory::Ticket;
    item.productId = id;
    item.position = position;
    item.icon = "icon_" + id;
    item.dc = dc;
    return item;
}

} // namespace

TEST_F(ShopCardsTest, TicketShopPlacesEachBundleOnTheCardItsPositionNames) {
    struct Case {
        // Index i is the bundle "b" + i, and the value is its position. {1, 0} therefore puts b0
        // on card 1 and b1 on card 0, which reads as {"b1", "b0"} in filled.
        std::vector<int> positions;
        std::vector<bool> shown;           // cards 0 and 1 switched on
        std::vector<std::string> filled;   // the product on cards 0 and 1 ("" when never filled)
    };
    const std::vector<Case> cases = {
        {{0, 1}, {true, true}, {"b0", "b1"}},
        {{1, 0}, {true, true}, {"b1", "b0"}},
        {{0, 1, 0}, {true, true}, {"b0", "b1"}},   // only the first two bundles are placed
        {{-1, 0}, {false, true}, {"b1", ""}},      // a negative position is not shown
        {{0, 2}, {true, false}, {"b0", ""}},       // nor one beyond the cards
        {{}, {false, false}, {"", ""}},            // no ticket bundles: the frame only
    };
    for (const Case& c : cases) {
        // The list is static, so bundles of the previous case would otherwise take the first two
        // places.
        PF_GameData::bundleCataogItems.clear();
        for (size_t i = 0; i < c.positions.size(); ++i)
            PF_GameData::bundleCataogItems.push_back(Item("b" + std::to_string(i), c.positions[i]));
        TicketShopPopup* shop = Shop();
        shop->OnShow();
        for (size_t card = 0; card < 2; ++card) {
            EXPECT_EQ(shop->_moneyItems[card]->gameObject()->activeSelf(), c.shown[card]) << card;
            EXPECT_EQ(shop->_moneyItems[card]->_productId, c.filled[card]) << card;
        }
        // The callbacks are wired in every case, even for cards that stay hidden. Only card 1 gets
        // the ad callback.
        EXPECT_TRUE(shop->_moneyItems[0]->onPurchaseClose && shop->_moneyItems[1]->onPurchaseClose);
        EXPECT_FALSE(shop->_moneyItems[0]->onPurchaseByAd);
        EXPECT_TRUE(shop->_moneyItems[1]->onPurchaseByAd);
    }
}

TEST_F(ShopCardsTest, TicketShopPopsInIgnoringTheTimeScale) {
    TicketShopPopup* shop = Shop();
    // With scaled time stopped, an animation driven by it would stay at 0.1. Twelve frames at 60
    // per second give the pop-in 0.2 s of unscaled time.
    Time::SetTimeScale(0);
    shop->OnEnableFS();
    EXPECT_FLOAT_EQ(shop->_rtContents->transform().localScale().x, 0.1f);
    Engine::StepFrames(12);
    EXPECT_FLOAT_EQ(shop->_rtContents->transform().localScale().x, 1.0f);
    // The scale is global, so it is put back for the tests that follow.
    Time::SetTimeScale(1);
}

TEST_F(ShopCardsTest, CurrencyCardLabelsFollowThePriceCode) {
    struct Case {
        std::string code;
        int price;
        std::string priceText;
        bool moneyIcon, adIcon;
    };
    const std::vector<Case> cases = {
        {"GM", 1500, "1,500", true, false},
        {"AD", 0, Localization::Translate("Shop/str_Get"), false, true},
        {"GC", 2500, "2,500", false, false},   // any other code: the plain price, no icon
    };
    for (const Case& c : cases) {
        // The entry goes straight into the client's catalog, with no service call. The key of its
        // single price is what selects the label and icon: AD with price 0 shows the translated
        // "Get" text, not "0".
        CatalogItem catalog;
        catalog.ItemId = "pack";
        catalog.VirtualCurrencyPrices[c.code] = static_cast<std::uint32_t>(c.price);
        catalog.Bundle = CatalogItemBundleInfo{};
        catalog.Bundle->BundledVirtualCurrencies["GT"] = 1000;
        PF_GameData::catalogItems["pack"] = catalog;
        DriftShopMoneyItem* card = Shop()->_moneyItems[0];
        card->UpdateData(Item("pack", 0, c.code == "GM" ? "30" : "0"));
        EXPECT_EQ(card->textPrice->text, c.priceText) << c.code;
        EXPECT_EQ(card->goMoneyIcon->activeSelf(), c.moneyIcon) << c.code;
        EXPECT_EQ(card->goADIcon->activeSelf(), c.adIcon) << c.code;
        EXPECT_EQ(card->textAmount->text, "x 1,000");
        // Only the GM case passes a discount, "30"; the "0" of the others hides the badge.
        EXPECT_EQ(card->goDCInfo->activeSelf(), c.code == "GM");
        if (c.code == "GM") {
            EXPECT_EQ(card->textDCInfo->text, "30%");
        }
    }
}

TEST_F(ShopCardsTest, AGemPricedTicketPackIsBoughtAfterAConfirmationAndClosesTheShop) {
    LoadCatalog();
    // One gem below the price of 20, the closest balance that must still be refused.
    SetBalances({{"GM", 19}, {"GT", 0}});
    TicketShopPopup* shop = Shop();
    shop->OnShow();
    DriftShopMoneyItem* card = shop->_moneyItems[0];
    ASSERT_EQ(card->_productId, "Ticket_5");
    ASSERT_EQ(card->_price, 20);
    int closed = 0;
    // Replaces the callback OnShow installed, so it has to come after OnShow.
    card->onPurchaseClose = [&] { ++closed; };

    card->OnClickProduct();
    Engine::StepFrames(5);
    ASSERT_TRUE(Box());
    EXPECT_EQ(Box()->_popupData.msg, Localization::Translate("Notice/str_NotEnoughGem"));
    CloseDialogs();

    SetBalances({{"GM", 20}});
    card->OnClickProduct();
    Engine::StepFrames(5);
    ASSERT_TRUE(Box());
    // Only the product's name is looked for, because the message holds more text around it.
    EXPECT_NE(Box()->_popupData.msg.find(Localization::Translate("Five race tickets")), std::string::npos)
        << Box()->_popupData.msg;
    CloseDialogs();

    // The box was closed unanswered, so the purchase is started directly. It spends all 20 gems
    // and pays out 5 GT, which must show both on the service and in the client's copy.
    card->PurchaseProduct();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ServiceBalance("GM"), 0);
    EXPECT_EQ(ServiceBalance("GT"), 5);
    EXPECT_EQ(PF_PlayerData::GetMoney("GT"), 5);
    EXPECT_EQ(flyIns->flights, (std::vector<std::string>{"TK 5 counter"}));
    EXPECT_EQ(PF_PlayerData::shopManager.jobInfo().rewardDataList.Count(), 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(ShopCardsTest, TheAdTicketWaitsForItsVideoAndCoolsDown) {
    LoadCatalog();
    TicketShopPopup* shop = Shop();
    shop->OnShow();
    DriftShopMoneyItem* card = shop->_moneyItems[1];
    ASSERT_EQ(card->_productId, "Ticket_AD");
    EXPECT_TRUE(card->_buttonItem->interactable()) << "no ad watched yet";

    // Saved now with a 5-minute wait: one second low at once, then a second per second.
    QV_Data::instance().gameContents.adWatchDelay = 5;
    // The saved moment starts the wait: 5 minutes are 300 s, and one second low gives 299 s, or
    // "04:59". Sixty frames make one second, hence "04:58" below.
    GameController::Instance()->systemOption().SaveTime(DriftShopMoneyItem::AdTimeKey, ServerClock::ServerTime());
    card->CheckTimer();
    EXPECT_EQ(card->_textTimer->text, "04:59");
    EXPECT_FALSE(card->_buttonItem->interactable());
    Engine::StepFrames(60);
    EXPECT_EQ(card->_textTimer->text, "04:58");
}

TEST_F(ShopCardsTest, AWatchedVideoGrantsOneTicketOnTheServiceAndASecondInsideTheSpacingIsRefused) {
    LoadCatalog();
    SetBalances({{"TK", 0}});
    TicketShopPopup* shop = Shop();
    shop->OnShow();
    DriftShopMoneyItem* card = shop->_moneyItems[1];
    int closed = 0, byAd = 0;
    card->onPurchaseClose = [&] { ++closed; };
    card->onPurchaseByAd = [&] { ++byAd; };

    // No video ready: the toast, nothing stored.
    RewardedAdsStandIn::Shared().Initialize();
    RewardedAdsStandIn::Shared().SetAvailable(false);
    card->OnClickProduct();
    Engine::StepFrames(5);
    EXPECT_EQ(ToastText(), Localization::Translate("Notice/str_NotReady"));
    EXPECT_EQ(GameController::Instance()->systemOption().GetSaveTime(DriftShopMoneyItem::AdTimeKey), 0);
    CloseDialogs();

    RewardedAdsStandIn::Shared().SetAvailable(true);
    RewardedAdsStandIn::Shared().SetOutcome(RewardedAdsStandIn::Outcome::Watched);
    // Marks the place in the call log, so Sent(from) lists only what the click causes and leaves
    // out the catalog and inventory calls.
    const size_t from = CallCount();
    card->OnClickProduct();
    // No frame is stepped between the click and this check, so the two times can be compared
    // exactly.
    EXPECT_EQ(GameController::Instance()->systemOption().GetSaveTime(DriftShopMoneyItem::AdTimeKey),
              ServerClock::ServerTime())
        << "saved before the video";
    // The condition also moves the fixture's clock by 1/60 s each time it is checked, so sixty
    // checks pass one second of video.
    ASSERT_TRUE(StepUntil([&] {
        clock.Advance(1.0 / 60.0);
        return closed == 1;
    }));
    EXPECT_EQ(byAd, 1);
    EXPECT_EQ(Sent(from), (std::vector<std::string>{"ExecuteCloudScript GrantTicket"}));
    EXPECT_EQ(ServiceBalance("TK"), 1);
    EXPECT_EQ(flyIns->flights, (std::vector<std::string>{"TK 1 counter"}));

    // A second grant inside the spacing: refused, no fly-in, the shop not closed.
    card->PurchaseForTicket();
    // The count still starts at the first mark, and the first grant was one call, so at least two
    // more must have gone out. No pending calls alone could also be true before the request is
    // sent.
    ASSERT_TRUE(StepUntil([&] {
        clock.Advance(1.0 / 60.0);
        return PF_Client::Get().PendingCalls() == 0 && CallCount() > from + 2;
    }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ServiceBalance("TK"), 1);
    EXPECT_EQ(flyIns->flights.size(), 1u);
    EXPECT_EQ(closed, 1);
}

TEST_F(ShopCardsTest, AHeldFreeOfferIsTakenWithoutAConfirmationThenCountsDown) {
    LoadCatalog();
    SetBalances({{"FG", 1}, {"GC", 0}});
    DriftShopMoneyItem* card = Shop()->_moneyItems[0];
    // OnShow is not run here, so the test switches the card on itself.
    card->gameObject()->SetActive(true);
    card->UpdateData(Bundle("Free_Gold"));
    EXPECT_EQ(card->textPrice->text, Localization::Translate("Shop/str_Free"));
    EXPECT_FALSE(card->goMoneyIcon->activeSelf());
    int closed = 0;
    card->onPurchaseClose = [&] { ++closed; };
    card->OnClickProduct();
    Engine::StepFrames(3);
    EXPECT_FALSE(Box()) << "no confirmation for a held free offer: straight to the login guard's refresh";
    ASSERT_TRUE(Settle());
    // (The fixture's device holds no login record of its own, so the refresh leaves the guard
    // closed; the purchase itself is the guard's answer.)
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Valid;
    card->PurchaseProduct();
    ASSERT_TRUE(Settle());
    // Taking the offer spends the held FG marker, from 1 to 0, and pays 500 gold.
    EXPECT_EQ(ServiceBalance("GC"), 500);
    EXPECT_EQ(ServiceBalance("FG"), 0);
    EXPECT_EQ(flyIns->flights, (std::vector<std::string>{"GC 500"}));
    EXPECT_EQ(closed, 1);
    // The marker recharges a day later: the label counts down to it, one second low at once.
    ASSERT_TRUE(PF_PlayerData::userVirtualCurrencyRechargeTimes.count("FG"));
    card->UpdateForFree();   // restarted from the clock now
    // Times are in ticks, 10,000,000 to a second, so the last term takes off the one second the
    // label runs low. A full day left reads "23:59:59".
    const std::int64_t left = PF_PlayerData::userVirtualCurrencyRechargeTimes["FG"].RechargeTime.ticks -
                              ServerClock::ServerTime() - 10'000'000;
    EXPECT_EQ(card->textPrice->text, shop_cards::HoursMinutesSeconds(left));
    EXPECT_EQ(card->textPrice->text.substr(0, 3), "23:") << "a day ahead";
    // 25 hours and 62 seconds make 25:01:02; the hours wrap at 24, leaving "01:01:02".
    EXPECT_EQ(shop_cards::HoursMinutesSeconds((3600LL * 25 + 62) * 10'000'000), "01:01:02") << "hours 0-23";
}

TEST_F(ShopCardsTest, CarPartsSellThreeTimesADayAndOnlyAClaimCounts) {
    LoadCatalog();
    // Enough for three purchases at 2,000 with 1,000 over, so gold never stops the purchases
    // below.
    SetBalances({{"GC", 7000}});
    PF_PlayerData::PlayerData.shopData.buyCount.clear();
    GameObject* go = GameObject::CreateUI("CarCard");
    auto* card = go->AddComponent<DriftShopCarlItem>();
    card->_goCount = PopupLayout::Rect("Count", go->transform(), {0, 0}, {10, 10});
    card->_goSoldOut = PopupLayout::Rect("SoldOut", go->transform(), {0, 0}, {10, 10});
    card->textCount = PopupLayout::Label("Count", go->transform(), {0, 0}, {10, 10}, 20, Color::white());
    card->textPrice = PopupLayout::Label("Price", go->transform(), {0, 0}, {10, 10}, 20, Color::white());
    card->UpdateData(Bundle("CarParts_031"));
    EXPECT_EQ(card->textCount->text, "3/3");
    EXPECT_EQ(card->textPrice->text, "2,000");
    ASSERT_EQ(card->_carId, "car_031");

    std::vector<std::string> counts;
    for (int i = 0; i < 2; ++i) {
        card->PurchaseProduct();
        ASSERT_TRUE(Settle());
        counts.push_back(card->textCount->text);
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"2/3", "1/3"}));
    EXPECT_EQ(ServiceBalance("GC"), 3000);
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_031")->partsCount, 20);
    // The id is listed once per claimed purchase, duplicates kept.
    EXPECT_EQ(PF_PlayerData::shopManager.jobInfo().purchaseIdLists,
              (std::vector<std::string>{"CarParts_031", "CarParts_031"}));

    // The claim's answer is lost: the service holds the parts, the card counts nothing.
    Fake().Drop("ExecuteCloudScript");
    // The gold goes from 3,000 to 1,000 although the claim fails, because payment comes before it.
    // The count and the purchase list change only once the claim is answered, so both stay as they
    // were.
    card->PurchaseProduct();
    ASSERT_TRUE(Settle());
    Engine::StepFrames(5);
    ASSERT_TRUE(Box());
    EXPECT_EQ(Box()->_popupData.msg, Localization::Translate("Notice/str_PurchaseFail"));
    EXPECT_EQ(card->textCount->text, "1/3");
    EXPECT_EQ(PF_PlayerData::shopManager.jobInfo().purchaseIdLists.size(), 2u);
    CloseDialogs();
    EXPECT_EQ(ServiceBalance("GC"), 1000);

    // Sold out by count: a fourth click with gold is told the daily limit; without, gold first.
    PF_PlayerData::PlayerData.shopData.AddBuyCount("CarParts_031");
    // The lost claim left the count at two, so the third was added by hand; the card shows it only
    // after being filled again.
    card->UpdateData(Bundle("CarParts_031"));
    EXPECT_FALSE(card->_goCount->activeSelf());
    EXPECT_TRUE(card->_goSoldOut->activeSelf());
    SetBalances({{"GC", 5000}});
    card->OnClickProduct();
    Engine::StepFrames(5);
    EXPECT_EQ(ToastText(), Localization::Translate("Notice/str_BuyLimitDay"));
    CloseDialogs();
    // 100 is below the price while the card is still sold out, which shows that gold is checked
    // before the daily limit.
    SetBalances({{"GC", 100}});
    card->OnClickProduct();
    Engine::StepFrames(5);
    ASSERT_TRUE(Box());
    EXPECT_EQ(Box()->_popupData.msg, Localization::Translate("Notice/str_NotEnoughGold"));
    CloseDialogs();

    // The daily reset empties the counts: all three purchases again.
    PF_PlayerData::PlayerData.shopData.buyCount.clear();
    card->UpdateData(Bundle("CarParts_031"));
    EXPECT_EQ(card->textCount->text, "3/3");
    EXPECT_FALSE(card->_goSoldOut->activeSelf());
}

TEST_F(ShopCardsTest, TheGettingCarEffectFliesAtMostTenIconsLastFirst) {
    for (const auto& [parts, icons] : std::vector<std::pair<int, int>>{{25, 10}, {3, 3}}) {
        GettingCarEffect* fx = GettingCarEffect::DoSpawn(nullptr, {0, 0, 0});
        ASSERT_TRUE(fx);
        // The static overload above only supplies the effect; this one fills it with one icon per
        // part, up to ten. Icon i starts at (-4i, -5i), so the tenth sits at (-36, -45).
        fx->DoSpawn("car_031", parts);
        ASSERT_EQ(static_cast<int>(fx->_SpawnedList.size()), icons);
        for (int i = 0; i < icons; ++i)
            EXPECT_EQ(fx->_SpawnedList[static_cast<size_t>(i)]->gameObject()->rectTransform()->anchoredPosition,
                      Vector2(-4.0f * i, -5.0f * i));
        // One frame, 0.5 s, a move every 0.1 s, 0.25 s, 0.7 s: then the icons are back.
        Engine::StepFrames(1 + 30 + 6 * icons + 15 + 42 + 2);
        // The steps add up to 150 frames for ten icons and 108 for three, the last two frames
        // being a margin.
        EXPECT_TRUE(fx->_SpawnedList.empty());
    }
}
