// The legacy screens on their placeholder layouts, frames stepped on the fake clock, against the
// real local service where they save or buy: the rally calendar's days and countdown, the shop
// cells' countdown, taps and purchase through "store_1", the report's count-up with its one
// level-up and one callback, the rally map's card, the fixed drift lesson's slow motion.
#include <gtest/gtest.h>

#include <optional>

#include "app/audio/AudioContainer.h"
#include "app/data/DataTable.h"
#include "app/popup/LevelUpRewardPopup.h"
#include "app/store/PF_GameData.h"
#include "app/tests/EconomyFixture.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/Canvas.h"
#include "race/car/BezierCar.h"
#include "tools/legacy/LegacyRaceLessons.h"
#include "tools/legacy/LegacyRaceLobby.h"
#include "tools/legacy/LegacyRewardWidgets.h"
#include "tools/legacy/LegacyScreens.h"
#include "tools/legacy/LegacyShopCells.h"
#include "tools/scenes/ToolScenes.h"
#include "platform/ui/Button.h"

using namespace drift;
using Item = RaceLobbyRallyListItem::ItemType;

namespace {

class LegacyScreensTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        LegacyScreens::RegisterTemplates();
        screen = GameObject::CreateUI("Screen");
        screen->AddComponent<Canvas>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60.0);
            Engine::StepFrame();
        }
    }
    // Both clocks at that UTC second.
    void BackendAt(int h, int m, int s) {
        const std::int64_t ticks = *Calendar::ToTicks(2024, 1, 10, h, m) + s * TicksPerSecond;
        service.Clock().SetFakeTime((ticks - UnixEpochTicks) / TicksPerMillisecond);
        ServerClock::Synchronise(ticks);
    }
    void Tracks(int n) {
        DataTable::Instance()->data.trackInfoList.clear();
        for (int i = 0; i < n; ++i) {
            data_TrackInfo t;
            t.id = i;
            t.titleAlias = "Track/str_Track0" + std::to_string(i + 1) + "1";
            t.coverPath = "cover_" + std::to_string(i);
            DataTable::Instance()->data.trackInfoList.push_back(t);
        }
    }
    Transform& Root() { return screen->transform(); }
    GameObject* screen = nullptr;
};

TEST_F(LegacyScreensTest, RallyCalendarCountsItsDaysFromTheRallyOfTheDay) {
    Tracks(5);
    PF_GameData::GameContents.TrackOffset = 0;
    GameController::Instance()->DoUpdateRallyNumber(5); // rally key 0
    ASSERT_EQ(GameController::Instance()->RallyKey(), 0);
    struct Row {
        int track;
        Item type;
        int afterDays;
        bool practice;
    };
    const Row rows[] = {{4, Item::Pre, 0, false},      {0, Item::Current, 0, false},  {1, Item::Next, 0, true},
                        {2, Item::AfterNext, 2, true}, {3, Item::AfterNext, 3, false}, {4, Item::AfterNext, 4, false}};
    RaceLobbyRallyListItem* cell = LegacyScreens::BuildRallyItem(Root(), {0, 0});
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        cell->UpdateData(i);
        ASSERT_TRUE(cell->_trackInfo);
        EXPECT_EQ(cell->_trackInfo->id, rows[i].track);
        EXPECT_EQ(cell->_itemType, rows[i].type);
        if (rows[i].type == Item::AfterNext) {
            EXPECT_EQ(cell->_afterDayCount, rows[i].afterDays);
            EXPECT_EQ(cell->_textState->text, Localization::TranslateFormat("Track/str_AfterDay", rows[i].afterDays));
        }
        EXPECT_EQ(cell->_canPractice, rows[i].practice);
        EXPECT_EQ(cell->_imageButton->greyscale(), !rows[i].practice);
    }
    // A practice tap where it cannot: the notice toast, no rally.
    cell->UpdateData(0);
    cell->OnClickGoPractice();
    Frames(3);
    EXPECT_NE(Engine::FindObjectOfType<InstanceToastPopup>(), nullptr);

    // A day whose track has no row hides the cell; no tracks at all show nothing.
    DataTable::Instance()->data.trackInfoList.erase(DataTable::Instance()->data.trackInfoList.begin() + 2);
    cell->UpdateData(3); // track 2
    EXPECT_FALSE(cell->_rtRoot->activeSelf());
    Tracks(0);
    cell->UpdateData(1);
    EXPECT_FALSE(cell->_rtRoot->activeSelf());
    EXPECT_FALSE(cell->_trackInfo);
}

TEST_F(LegacyScreensTest, CountdownsToTheBackendsMidnightEndOnZeroForTheRallyAndOnFreeForTheShop) {
    Tracks(5);
    PF_GameData::GameContents.TrackOffset = 0;
    GameController::Instance()->DoUpdateRallyNumber(5);
    DataTable::Instance()->data.shopProductList = {{1, "free_gold", "Shop/str_GoldPack01", "shop_gold_01", "FG", "GC", 0, 0, 0}};
    PF_PlayerData::VirtualCurrency["FG"] = 0;
    BackendAt(23, 59, 30);
    RaceLobbyRallyListItem* rally = LegacyScreens::BuildRallyItem(Root(), {0, 0});
    ShopProductListItemCash* shop = LegacyScreens::BuildShopCell(Root(), {0, 300});
    rally->UpdateData(1); // today
    shop->ScrollCellIndex(1);
    shop->UpdatePrice("FG", 0); // the catalog's price of a free offer
    std::vector<std::string> rallyShown, shopShown;
    auto note = [](std::vector<std::string>& list, const std::string& text) {
        if (!text.empty() && (list.empty() || list.back() != text)) list.push_back(text);
    };
    for (int f = 0; f < 60 * 33; ++f) {
        Frames(1);
        note(rallyShown, rally->_textState->text);
        note(shopShown, shop->textPrice->text);
    }
    ASSERT_EQ(rallyShown.size(), 30u);
    EXPECT_EQ(rallyShown.front(), "00:00:29");
    EXPECT_EQ(rallyShown.back(), "00:00:00");
    ASSERT_EQ(shopShown.size(), 30u);
    EXPECT_EQ(shopShown.front(), "00:00:29");
    EXPECT_EQ(shopShown[28], "00:00:01");
    EXPECT_EQ(shopShown.back(), Localization::Translate("Shop/str_Free"));
    EXPECT_FALSE(shop->goTimeIcon->activeSelf());
    // A balance of the marker shows the free label at once.
    PF_PlayerData::VirtualCurrency["FG"] = 1;
    shop->UpdatePrice("FG", 0);
    EXPECT_EQ(shop->textPrice->text, Localization::Translate("Shop/str_Free"));
}

TEST_F(LegacyScreensTest, ShopTapsAskOrStopByTheBalanceAndAPurchaseThroughTheStoreLowersIt) {
    DataTable::Instance()->data.shopProductList = {{1, "gem_pack_01", "Shop/str_GemPack01", "shop_gem_01", "GC", "GM", 0, 1, 0},
                                                   {2, "gold_pack_01", "Shop/str_GoldPack01", "shop_gold_01", "GM", "GC", 1, 0, 10},
                                                   {3, "free_gold", "Shop/str_GoldPack01", "shop_gold_01", "FG", "GC", 0, 0, 0},
                                                   {4, "no_picture", "Shop/str_GoldPack01", "", "GM", "GC", 0, 0, 0}};
    PF_GameData::GetCatalogInfo();
    service.Admin().SetLoginTracker(PF_PlayerData::PlayerId, 7); // this device's login
    PF_PlayerData::LoginTracker = 7;
    ASSERT_TRUE(Settle());
    ASSERT_NE(PF_GameData::GetCatalogItem("gold_pack_01"), nullptr);
    ShopProductListItemCash* gold = LegacyScreens::BuildShopCell(Root(), {0, 0});
    gold->ScrollCellIndex(2);
    EXPECT_EQ(gold->productId, "gold_pack_01");
    EXPECT_EQ(gold->_moneyType, "GM");
    EXPECT_EQ(gold->_price, 10);
    EXPECT_EQ(gold->textPrice->text, "10");
    EXPECT_TRUE(gold->goGemIcon->activeSelf());
    EXPECT_EQ(gold->textAmount->text, "1,000");
    EXPECT_EQ(gold->textBonus->text, "+10");
    EXPECT_EQ(gold->textOffer->text, Localization::Translate("Shop/str_OfferPopular"));
    ShopProductListItem_CashItem* gem = LegacyScreens::BuildShopItem(Root(), {300, 0});
    gem->ScrollCellIndex("gem_pack_01");
    EXPECT_EQ(gem->textPrice->text, ""); // priced in gold: no price text
    EXPECT_EQ(gem->textOffer->text, Localization::Translate("Shop/str_OfferBestPrice"));
    ShopProductListItemCash* bare = LegacyScreens::BuildShopCell(Root(), {600, 0});
    bare->ScrollCellIndex(4);
    EXPECT_FALSE(bare->root->activeSelf());

    // Paid, short of gems: the not-enough box naming gems.
    PF_PlayerData::VirtualCurrency["GM"] = 5;
    gold->OnClickProduct();
    Frames(3);
    auto* box = Engine::FindObjectOfType<ToastPopup>();
    ASSERT_TRUE(box && IsOpen(ToastPopup::DialogName));
    EXPECT_EQ(box->_textMsg->text, Localization::Translate("Notice/str_NotEnoughGem"));
    manager->CloseAllPopUp();
    Frames(3);
    // Free, short: nothing at all.
    ShopProductListItemCash* free = LegacyScreens::BuildShopCell(Root(), {900, 0});
    free->ScrollCellIndex(3);
    free->_price = 1;
    PF_PlayerData::VirtualCurrency["FG"] = 0;
    const size_t calls = CallCount();
    free->OnClickProduct();
    Frames(3);
    EXPECT_FALSE(IsOpen(ToastPopup::DialogName));
    EXPECT_EQ(CallCount(), calls);

    // Paid with enough gems: the confirmation, its accept buys from "store_1".
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GM", 30);
    PF_PlayerData::VirtualCurrency["GM"] = 30;
    PF_PlayerData::VirtualCurrency["GC"] = 0;
    gold->OnClickProduct();
    Frames(3);
    box = Engine::FindObjectOfType<ToastPopup>();
    ASSERT_TRUE(box && IsOpen(ToastPopup::DialogName));
    EXPECT_EQ(box->_textMsg->text,
              Localization::TranslateFormat("Notice/str_PurchaseConfirm", Localization::Translate("Shop/str_GoldPack01")));
    const size_t refreshes = Count(Events::RefreshAccountInfo);
    box->_popupData.actionAccept();
    ASSERT_TRUE(Settle());
    Frames(3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ServiceBalance("GM"), 20);
    EXPECT_EQ(ServiceBalance("GC"), 1000);
    EXPECT_EQ(PF_PlayerData::GetMoney("GC"), 1000); // the inventory read again
    EXPECT_GT(Count(Events::RefreshAccountInfo), static_cast<int>(refreshes));
    bool storeCall = false;
    for (const auto& call : Fake().Calls())
        storeCall = storeCall || (call.path.ends_with("PurchaseItem") && call.body.value("StoreId", "") == "store_1");
    EXPECT_TRUE(storeCall);

    // Free with a balance: bought at once, no confirmation.
    manager->CloseAllPopUp();
    Frames(3);
    PF_PlayerData::VirtualCurrency["FG"] = 1;
    free->_price = 0;
    const size_t before = CallCount();
    free->OnClickProduct();
    Frames(2);
    EXPECT_FALSE(IsOpen(ToastPopup::DialogName));
    // The free row's product is not in the catalog: the purchase stops before any store call.
    ASSERT_TRUE(Settle());
    for (size_t i = before; i < Fake().Calls().size(); ++i) EXPECT_FALSE(Fake().Calls()[i].path.ends_with("PurchaseItem"));
}

TEST_F(LegacyScreensTest, ReportCountUpPassesEachLevelAndCallsBackOnceOnEveryPath) {
    // The level-up reward dialog, standing in: its close runs the close action it was given.
    struct StandIn : KelDialog {
        LevelUpRewardPopup::PopupData data;
        void OnSet(const std::any& d) override {
            if (const auto* p = DataAs<LevelUpRewardPopup::PopupData>(d)) data = *p;
        }
        void OnHide() override {
            if (data.closeNotify) data.closeNotify();
        }
    };
    DialogRegistry::Register(LevelUpRewardPopup::DialogName, [](GameObject& root) {
        root.EnsureRectTransform();
        root.AddComponent<StandIn>()->SetDialogType(KelDialog::Type::Popup);
    });
    struct Case {
        int pre, gained, lastLevelUp;
        bool dialog;
    };
    for (Case k : {Case{190, 210, 1, true}, Case{190, 210, 3, false}, Case{190, 0, 1, false}}) {
        SCOPED_TRACE(k.gained * 10 + k.lastLevelUp);
        PF_PlayerData::PlayerData.exp = k.pre + k.gained;
        PF_PlayerData::PlayerData.lastLevelUp = k.lastLevelUp;
        RacingReportExp* bar = LegacyScreens::BuildReportExp(Root(), {0, 0});
        int callbacks = 0;
        bar->Init([&](bool value) {
            EXPECT_FALSE(value);
            ++callbacks;
        });
        EXPECT_EQ(bar->_rtAddExp->rectTransform()->anchoredPosition, Vector2(0, 200));
        RacingReport report;
        report.gettingExp = k.gained;
        const size_t calls = CallCount();
        bar->OnEnterReport(report);
        std::vector<std::string> levels;
        for (int f = 0; f < 90; ++f) {
            Frames(1);
            if (levels.empty() || levels.back() != bar->_textCurLevel->text) levels.push_back(bar->_textCurLevel->text);
        }
        ASSERT_TRUE(Settle());
        Frames(3);
        EXPECT_EQ(bar->_textGetExp->text, "+" + std::to_string(k.gained));
        if (k.gained > 0) {
            EXPECT_EQ(levels, (std::vector<std::string>{"", "1", "2", "3"}));
            EXPECT_EQ(bar->levelUpCalls, 1);
            EXPECT_EQ(bar->_textCurExp->text, "4/198");
        } else {
            EXPECT_EQ(bar->levelUpCalls, 0);
            EXPECT_EQ(bar->_textCurExp->text, "190/198");
        }
        const bool saved = CallCount() > calls;
        EXPECT_EQ(saved, k.dialog);
        EXPECT_EQ(IsOpen(LevelUpRewardPopup::DialogName), k.dialog);
        if (k.dialog) {
            EXPECT_EQ(callbacks, 0); // waits for the dialog
            EXPECT_EQ(SavedRecord().lastLevelUp, 3);
            manager->DoHideMe(LevelUpRewardPopup::DialogName, true);
            Frames(3);
        }
        EXPECT_EQ(callbacks, 1);
        manager->CloseAllPopUp();
        Frames(3);
        Engine::Destroy(bar->gameObject());
        Frames(1);
    }
}

TEST_F(LegacyScreensTest, TheMapCardShowsTheSeventhTrackAndTheCrossHomesIn) {
    RaceLobbySelectMap* map = LegacyScreens::BuildSelectMap(Root(), {0, 0});
    EXPECT_EQ(map->_rtSelectImage->transform().localPosition(), Vector3(2200, 50, 0));
    EXPECT_FLOAT_EQ(map->_imageCrossVer->color.a, 0);
    map->MoveSelectImage(6);
    ASSERT_TRUE(map->_imageSelectImage->sprite);
    EXPECT_EQ(map->_imageSelectImage->sprite->name(), "Preview071");
    EXPECT_EQ(map->_textMapName->text, Localization::Translate("Track/str_Title_071"));
    map->MoveCross(Vector2(100, -50));
    const Vector2 start = map->_rtCross->rectTransform()->anchoredPosition;
    EXPECT_NEAR(std::hypot(start.x - 100, start.y + 50), 800, 0.01);
    EXPECT_FLOAT_EQ(map->_imageCrossHor->color.a, 1);
    Frames(30);
    EXPECT_EQ(map->_rtCross->rectTransform()->anchoredPosition, Vector2(100, -50));
    EXPECT_EQ(map->_rtSpot->rectTransform()->anchoredPosition, Vector2(100, -50));
    EXPECT_EQ(map->_rtSelectImage->rectTransform()->anchoredPosition, Vector2(120, 50));
    Frames(12);
    EXPECT_NEAR(map->_imageCrossVer->color.a, 0, 0.01);
}

TEST_F(LegacyScreensTest, DriftLessonSlowsInTheZoneUntilADriftAndAlwaysGivesNormalSpeedBack) {
    GameTutor* tutor = LegacyScreens::BuildGameTutor(Root());
    GameObject* car = GameObject::Create("PlayerCar");
    car->AddComponent<BezierCar>();
    tutor->OnEnterTrack(car);
    tutor->OnStartRace();
    Frames(60);
    car->GetComponent<BezierCar>()->onTrackProgressWithLap.Invoke(0, 27);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1); // not before 2 s
    Frames(70);
    EXPECT_EQ(tutor->_driftState, GameTutor::TutorDriftState::WaitEnterDriftZone);
    auto progress = [&](float p) { car->GetComponent<BezierCar>()->onTrackProgressWithLap.Invoke(0, p); };
    progress(26.8f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    EXPECT_TRUE(tutor->_goGameTutorPanel->activeSelf());
    EXPECT_TRUE(tutor->_goParticleDriftEnter->activeSelf());
    tutor->OnDriftStart();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(tutor->_goImageOnDrift->activeSelf());
    EXPECT_EQ(tutor->_driftState, GameTutor::TutorDriftState::WaitLeaveDriftZone);
    progress(31.2f);
    EXPECT_EQ(tutor->_driftState, GameTutor::TutorDriftState::Clear);
    progress(31.3f); // the next report hides the lesson; it is over
    EXPECT_FALSE(tutor->_goGameTutorPanel->activeSelf());
    EXPECT_FALSE(tutor->_goImageOnDrift->activeSelf());
    progress(127); // a second lap: nothing again
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    // A race that ends in the slowed zone, and a lesson destroyed there: speed 1 again.
    for (bool destroy : {false, true}) {
        GameTutor* again = LegacyScreens::BuildGameTutor(Root());
        again->OnEnterTrack(car);
        again->_driftState = GameTutor::TutorDriftState::WaitEnterDriftZone;
        progress(28);
        ASSERT_FLOAT_EQ(Time::timeScale(), 0.1f);
        if (destroy) Engine::Destroy(again->gameObject());
        else again->OnEndRace();
        Frames(1);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1) << destroy;
    }
}

TEST_F(LegacyScreensTest, SpinPromptShowsItsBubbleInUnscaledTimeAndTheRewardCellPopsIn) {
    Time::SetTimeScale(0.05f);
    manager->DoShowPopup(TutorialTouchSpin360Popup::DialogName);
    Frames(3);
    auto* prompt = Engine::FindObjectOfType<TutorialTouchSpin360Popup>();
    ASSERT_TRUE(prompt);
    prompt->WaitSpin(true);
    EXPECT_TRUE(prompt->_goArea->activeSelf());
    EXPECT_EQ(prompt->_textMessage->text, Localization::Translate("Tutorial/str_Press"));
    Frames(15); // 0.25 s of real time at 0.05 speed
    EXPECT_FLOAT_EQ(prompt->_rtMessage->transform().localScale().x, 1);
    prompt->WaitPress(false);
    Frames(8);
    EXPECT_FALSE(prompt->_goMessage->activeSelf());
    EXPECT_TRUE(prompt->_textMessage->text.empty());
    Time::SetTimeScale(1);

    LevelUpRewardItem* cell = LegacyScreens::BuildRewardItem(Root(), {0, 0});
    cell->_isNewCar = true;
    cell->_goNewCar->SetActive(false);
    cell->UpdateAmount(2000);
    EXPECT_EQ(cell->_textAmount->text, "x2,000");
    cell->DoShowAnimation(false);
    EXPECT_FLOAT_EQ(cell->_rtThis->transform().localScale().x, 0.01f);
    Frames(40); // past 0.6 s: grown to 1.01, a full turn
    EXPECT_NEAR(cell->_rtThis->transform().localScale().x, 1.01f, 1e-4);
    EXPECT_FALSE(cell->_goNewCar->activeSelf()); // the marks wait 0.8 s
    Frames(10);
    EXPECT_TRUE(cell->_goNewCar->activeSelf());
    EXPECT_FALSE(cell->_goMaxLevel->activeSelf());
}

} // namespace

namespace {

TEST_F(LegacyScreensTest, TheDeveloperSceneHoldsEveryScreen) {
    Tracks(5);
    DataTable::Instance()->data.shopProductList = {{1, "gem_pack_01", "Shop/str_GemPack01", "shop_gem_01", "GC", "GM", 0, 0, 0},
                                                   {2, "gold_pack_01", "Shop/str_GoldPack01", "shop_gold_01", "GM", "GC", 1, 0, 10}};
    ToolScenes::Reset();
    LegacyScreens::Register();
    ASSERT_TRUE(ToolScenes::Has(LegacyScreens::SceneName));
    ToolScenes::RegisterAll();
    SceneManager::LoadScene(LegacyScreens::SceneName);
    Frames(60);
    EXPECT_EQ(Engine::FindObjectsOfType<RaceLobbyRallyListItem>().size(), 5u);
    EXPECT_NE(Engine::FindObjectOfType<ShopProductListItemCash>(), nullptr);
    EXPECT_NE(Engine::FindObjectOfType<ShopProductListItem_CashItem>(), nullptr);
    EXPECT_NE(Engine::FindObjectOfType<RaceLobbySelectMap>(), nullptr);
    EXPECT_NE(Engine::FindObjectOfType<RacingReportExp>(), nullptr);
    EXPECT_NE(Engine::FindObjectOfType<GameTutor>(), nullptr);
    auto* reward = Engine::FindObjectOfType<LevelUpRewardItem>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->_textAmount->text, "x2,000");
    // The spin prompt opens by its name from the scene's button.
    GameObject* button = Engine::Find("SpinPrompt");
    ASSERT_NE(button, nullptr);
    button->GetComponent<Button>()->onClick.Invoke();
    Frames(4);
    EXPECT_TRUE(IsOpen(TutorialTouchSpin360Popup::DialogName));
    ToolScenes::Reset();
}

} // namespace
