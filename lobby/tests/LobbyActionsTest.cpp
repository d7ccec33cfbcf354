#include <any>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/NetWorkErrorToastPopup.h"
#include "app/economy/PF_MissionManager.h"
#include "app/overlay/HudFlow.h"
#include "app/tests/EconomyFixture.h"
#include "backend/player/TutorialControllerEx.h"
#include "lobby/hud/TopHudFlow.h"
#include "lobby/hud/TopHudManager.h"
#include "lobby/mail/MainLobbyMailBox.h"
#include "lobby/mission/KelMissionPopup.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Strings = std::vector<std::string>;
using Kind = KelDialog::Type;
using HUD = TopHudManager::HUDType;

namespace {

// A stand-in screen: its kind, and the argument it was opened with.
struct StandIn : KelDialog {
    std::any data;
    void OnSet(const std::any& value) override { data = value; }
};

// The main lobby with the top HUD, the real missions and mailbox pages, and stand-in screens
// under the other names the handlers open.
class LobbyActionsTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        for (const char* scene : {"ScMainLobby", "ScGarageEx"}) SceneManager::Register(scene, 0, [] {});
        SceneManager::LoadScene("ScMainLobby");
        HudFlow::SetCurrent(std::make_shared<TopHudFlow>());
        const std::vector<std::pair<const char*, Kind>> screens = {
            {"RallyInfoPopup", Kind::PageRallyInfo}, {"TicketShopPopup", Kind::Popup},
            {"LootBoxExPopup", Kind::PageLootBox},   {"LobbyEventPopup", Kind::Popup},
            {"BattlePassPopup", Kind::Popup},        {"RaceLobbyPopup", Kind::PageRaceLobby}, {"DriftShop", Kind::PageShop},
            {"PlayerInfoPopup", Kind::Popup},        {"OptionPopup", Kind::Popup},
            {"MissionRewardPopup", Kind::Popup}};
        for (const auto& [name, kind] : screens)
            DialogRegistry::Register(name, [kind](GameObject& root) { root.AddComponent<StandIn>()->SetDialogType(kind); });
        // The lobby's own missions and mailbox pages.
        KelMissionPopup::RegisterTemplates();
        MainLobbyMailBox::RegisterTemplates();
        NetWorkErrorToastPopup::RegisterTemplate();
        Engine::StepFrame();
    }
    void TearDown() override {
        HudFlow::SetCurrent(nullptr);
        EconomyWorld::TearDown();
    }

    GameController& controller() { return *GameController::Instance(); }
    TopHudManager& hud() { return *TopHudManager::Instance(); }
    const Strings& Stack() const { return manager->StackPopUp(); }
    std::string Top() const { return Stack().empty() ? "" : Stack().back(); }
    template <class T>
    T* Open(const char* name) {
        GameObject* go = manager->GetDialog(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    std::string ToastText() {
        auto* toast = Open<InstanceToastPopup>(InstanceToastPopup::DialogName);
        return toast && IsOpen(InstanceToastPopup::DialogName) ? toast->_strContents : "";
    }
    // Steps frames until `seconds` of game time have passed.
    static void Wait(double seconds) {
        const double end = Time::time() + seconds;
        while (Time::time() < end) Engine::StepFrame();
    }
    void Shown() { Engine::StepFrames(5); }
    void CloseAll() {
        manager->CloseAllPopUp();
        Engine::StepFrames(4);
    }
};

TEST_F(LobbyActionsTest, BackKeyAndHudBack) {
    // During a race or a race load: the click only.
    for (bool* flag : {&PF_GamePlay::isRaceTime, &PF_GamePlay::isLoadingInprogress}) {
        *flag = true;
        controller().OnClickESC();
        controller().OnClickGoBack();
        Shown();
        EXPECT_TRUE(Stack().empty());
        *flag = false;
    }

    // Otherwise the exit question; Accept quits, Decline does nothing, Cancel is hidden.
    controller().OnClickESC();
    Shown();
    ASSERT_EQ(Top(), ToastPopup::DialogName);
    ToastPopup* box = Open<ToastPopup>(ToastPopup::DialogName);
    EXPECT_EQ(box->_popupData.title, Localization::Translate("Notice/str_Notice"));
    EXPECT_EQ(box->_popupData.msg, Localization::Translate("Notice/str_Exit"));
    EXPECT_TRUE(box->_popupData.acceptButton);
    EXPECT_TRUE(box->_popupData.declineButton);
    EXPECT_FALSE(box->_popupData.cancelButton);
    EXPECT_FALSE(box->_popupData.actionDecline);
    // A second press closes it; a third opens it again.
    controller().OnClickESC();
    Shown();
    EXPECT_TRUE(Stack().empty());
    controller().OnClickESC();
    Shown();
    box = Open<ToastPopup>(ToastPopup::DialogName);
    ASSERT_NE(box, nullptr);
    box->OnClickAccept();
    Engine::StepFrames(4);
    EXPECT_TRUE(Device::QuitRequested());

    // A page on top: the back key asks to quit, leaving the page; the HUD back closes the page
    // and lays the HUD out for the lobby.
    manager->DoShow("KelMission");
    Shown();
    controller().OnClickESC();
    Shown();
    EXPECT_EQ(Stack(), (Strings{"KelMission", ToastPopup::DialogName}));
    controller().OnClickGoBack();
    Shown();
    EXPECT_EQ(Stack(), (Strings{"KelMission", ToastPopup::DialogName})) << "a popup on top: nothing";
    controller().OnClickESC();
    Shown();
    controller().OnClickGoBack();
    Shown();
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(hud().hudType(), HUD::Lobby);

    // A dialog still loading on top counts as none: the exit question, and the scene's layout.
    DialogRegistry::Register("SlowScreen", [](GameObject& root) { root.AddComponent<StandIn>()->SetDialogType(Kind::Page); });
    manager->DoShow("SlowScreen");
    Engine::StepFrame();
    ASSERT_EQ(Stack(), (Strings{"SlowScreen"}));
    ASSERT_FALSE(manager->GetTopDialogType().has_value()) << "its template is still loading";
    hud().OnHUDChange(HUD::Dialog);
    hud().OnHUDChange();
    EXPECT_EQ(hud().hudType(), HUD::Lobby);
    controller().OnClickESC();
    Shown();
    EXPECT_EQ(Top(), ToastPopup::DialogName);
    CloseAll();

    // The garage with no dialog: the HUD back asks the garage to leave.
    std::vector<GarageChannel::GameplayEventTypes> garage;
    auto listening = GarageChannel::OnGameplayEvent.Subscribe(
        [&](GarageChannel::GameplayEventTypes type, const std::string&) { garage.push_back(type); });
    SceneManager::LoadScene("ScGarageEx");
    controller().OnClickGoBack();
    EXPECT_EQ(garage, (std::vector<GarageChannel::GameplayEventTypes>{Events::RequestLeaveGarage}));
}

TEST_F(LobbyActionsTest, GuestPastTheTutorialIsRefusedAndARaceRefusesTheRest) {
    PF_PlayerData::isOffLineMode = true;
    ASSERT_TRUE(TutorialControllerEx::TutorialDone());
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"mailbox", [this] { controller().OnClickMailBox(); }},
        {"missions", [this] { controller().OnClickMission(); }},
        {"loot box", [this] { controller().OnClickLootBox(); }},
        {"lobby event", [this] { controller().OnClickLobbyEvent(); }},
        {"battle pass", [this] { controller().OnClickBattlePass(GameEnums::BattlePassType::WinPoint); }},
        {"shop", [this] { controller().OnClickShopHotdeal(); }},
        {"gold box", [this] { controller().OnClickShopGold(); }},
        {"gem box", [this] { controller().OnClickShopGem(); }},
        {"ticket shop", [this] { controller().OnClickTicketShop(); }},
        {"player card", [this] { controller().OnClickMyInfo(); }},
        {"time reward", [this] { controller().OnClickTimeReward(); }},
    };
    for (const auto& [what, click] : refused) {
        const size_t calls = CallCount();
        click();
        Wait(0.5);
        EXPECT_EQ(Stack(), (Strings{"NetWorkErrorToastPopup"})) << what;
        EXPECT_EQ(CallCount(), calls) << what;
        CloseAll();
    }
    // The race lobby, rally info, options and garage stay open to the guest.
    controller().OnClickOption();
    Shown();
    EXPECT_EQ(Top(), "OptionPopup");
    CloseAll();

    // During the guest tutorial nothing is refused.
    PF_PlayerData::PlayerData.tutorial = 5;
    controller().OnClickMission();
    Wait(0.3);
    EXPECT_EQ(Top(), "KelMission");
    CloseAll();

    PF_PlayerData::isOffLineMode = false;
    PF_GamePlay::isRaceTime = true;
    for (auto click : {&GameController::OnClickRallyInfo, &GameController::OnClickOption, &GameController::OnClickEnterGarage,
                       &GameController::OnClickShopHotdeal, &GameController::OnClickTicketShop, &GameController::OnClickMail}) {
        (controller().*click)();
        Shown();
        EXPECT_EQ(Stack(), (Strings{InstanceToastPopup::DialogName}));
        EXPECT_EQ(ToastText(), Localization::Translate("Notice/str_RaceTime"));
        CloseAll();
    }
}

TEST_F(LobbyActionsTest, OpenersHideTheHudLayOutAndCommitOnClose) {
    // All three shop entries: the hot-deal row after a 0.3 s hide, the Shop layout; closed: the
    // layout of what is below and the shop badge.
    for (auto click : {&GameController::OnClickShopHotdeal, &GameController::OnClickShopGold, &GameController::OnClickShopGem}) {
        (controller().*click)();
        EXPECT_EQ(hud().Requests().back(), "DoHide(0.3)");
        Wait(0.25);
        Engine::StepFrames(2);
        EXPECT_TRUE(Stack().empty());
        Wait(0.1);
        Shown();
        ASSERT_EQ(Top(), "DriftShop");
        const auto* category = std::any_cast<GameEnums::ProductCategory>(&Open<StandIn>("DriftShop")->data);
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(*category, GameEnums::ProductCategory::Hotdeal);
        EXPECT_EQ(hud().hudType(), HUD::Shop);
        controller().OnClickGoBack();
        Shown();
        EXPECT_EQ(hud().hudType(), HUD::Lobby);
        EXPECT_EQ(hud().Requests().back(), "UpdateNoticeShop");
    }

    // The race lobby: 0.1 s hide, then 0.15 s later; its layout and the lobby's hides.
    std::vector<LobbyChannel::GameplayEventTypes> lobby;
    auto listening = LobbyChannel::OnGameplayEvent.Subscribe(
        [&](LobbyChannel::GameplayEventTypes type, const std::string&) { lobby.push_back(type); });
    controller().OnClickRaceLobby();
    EXPECT_EQ(hud().Requests().back(), "DoHide(0.1)");
    Wait(0.2);
    EXPECT_TRUE(Stack().empty());
    Wait(0.1);
    Shown();
    EXPECT_EQ(Top(), "RaceLobbyPopup");
    EXPECT_EQ(hud().hudType(), HUD::RaceLobby);
    EXPECT_EQ(lobby, (std::vector<LobbyChannel::GameplayEventTypes>{Events::HideNpcInLobby, Events::HideLobbyLeaderBoard}));
    CloseAll();

    // The missions: the Mission layout; closed: the badge, then the commit of the claims.
    table.missionInfoList = {{2, "drift", "", "", 100, 3, 3}};
    PF_PlayerData::PlayerData.missionList = {{2, 3, 0, 0}};
    controller().OnClickMission();
    Wait(0.2);
    Shown();
    ASSERT_EQ(Top(), "KelMission");
    EXPECT_EQ(hud().hudType(), HUD::Mission);
    PF_PlayerData::missionManager.Init();
    PF_PlayerData::missionManager.DoRecevie(2);
    Shown();
    manager->CloseAllPopUp();   // the reward dialog, then the missions
    ASSERT_TRUE(Settle());
    EXPECT_EQ(hud().CountOf("UpdateNoticeMission"), 1);
    EXPECT_EQ(hud().hudType(), HUD::Lobby) << "the lobby's HUD is back without the back button";
    EXPECT_EQ(StoredEvents(), (Strings{"Change_Mission"}));
    EXPECT_EQ(ServiceBalance("GC"), 100);

    // The battle pass opens with its type and commits only when it must.
    const size_t calls = CallCount();
    controller().OnClickBattlePass(GameEnums::BattlePassType::WinPoint);
    Shown();
    ASSERT_EQ(Top(), "BattlePassPopup");
    const auto* pass = std::any_cast<GameEnums::BattlePassPopupData>(&Open<StandIn>("BattlePassPopup")->data);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->type, GameEnums::BattlePassType::WinPoint);
    CloseAll();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CallCount(), calls) << "nothing to save";
}

// The shipped time-reward constants: 6 hours a slot, slots 1 and 3 send mail 101, 2 and 4 mail 102.
class TimeRewardTest : public LobbyActionsTest {
protected:
    void SetUp() override {
        LobbyActionsTest::SetUp();
        data_ConstData& c = table.constData;
        c.timeRewardCycle = 6;
        c.timeRewardTimeCount1 = 1;
        c.timeRewardTimeCount2 = 2;
        c.timeRewardTimeCount3 = 3;
        c.timeRewardTimeCount4 = 4;
        c.timeRewardMailId1 = 101;
        c.timeRewardMailId2 = 102;
    }
    std::vector<int> MailIds() const {
        std::vector<int> ids;
        for (const auto& mail : PF_PlayerData::MailBox.mailList) ids.push_back(mail.id);
        return ids;
    }
};

TEST_F(TimeRewardTest, ASlotIsClaimedOnceADayAndItsMailArrives) {
    BackendClockAt(2024, 1, 10, 13);
    EXPECT_EQ(controller().CheckTimeReward(), 3);
    size_t from = CallCount();
    overlayEvents.clear();
    controller().OnClickTimeReward();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(from), (Strings{"UpdateUserData", "ExecuteCloudScript SdM"}));
    EXPECT_EQ(Fake().Calls().back().body["FunctionParameter"].dump(), R"({"MailTypeList":[101]})");
    EXPECT_EQ(MailIds(), (std::vector<int>{101}));
    EXPECT_EQ(ToastText(), Localization::Translate("Notice/str_GetTimeReward"));
    EXPECT_EQ(overlayEvents.back(), Events::LeaveNetworkBusy);
    EXPECT_EQ(SavedRecord().timeReward.timeCount, 3);
    CloseAll();

    // The same slot and day: already claimed, nothing sent.
    EXPECT_EQ(controller().CheckTimeReward(), INT_MIN);
    from = CallCount();
    controller().OnClickTimeReward();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CallCount(), from);

    BackendClockAt(2024, 1, 10, 18);
    EXPECT_EQ(controller().CheckTimeReward(), 4);
    controller().OnClickTimeReward();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(MailIds(), (std::vector<int>{101, 102}));

    // A cycle of 0 is slot 1.
    table.constData.timeRewardCycle = 0;
    EXPECT_EQ(controller().CheckTimeReward(), 1);
}

TEST_F(TimeRewardTest, OtherSlotsRefusalsAndFailures) {
    BackendClockAt(2024, 1, 10, 13);
    // A slot none of the four counts name: recorded, no mail, the toast after the save.
    table.constData.timeRewardTimeCount3 = 7;
    size_t from = CallCount();
    controller().OnClickTimeReward();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(from), (Strings{"UpdateUserData"}));
    EXPECT_EQ(ToastText(), Localization::Translate("Notice/str_GetTimeReward"));
    EXPECT_EQ(PF_PlayerData::PlayerData.timeReward.timeCount, 3);
    CloseAll();

    // The service refuses the mail (not this slot's): the claim is undone and saved, the
    // failure toast shows.
    table.constData.timeRewardTimeCount3 = 3;
    table.constData.timeRewardMailId1 = 102;
    PF_PlayerData::PlayerData.timeReward = {};
    from = CallCount();
    overlayEvents.clear();
    controller().OnClickTimeReward();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(from), (Strings{"UpdateUserData", "ExecuteCloudScript SdM", "UpdateUserData"}));
    EXPECT_EQ(PF_PlayerData::PlayerData.timeReward.timeCount, 0);
    EXPECT_EQ(SavedRecord().timeReward.timeCount, 0);
    EXPECT_EQ(ToastText(), Localization::Translate("Notice/str_NetworkOrServerFail"));
    EXPECT_EQ(overlayEvents.back(), Events::LeaveNetworkBusy);
    EXPECT_TRUE(PF_PlayerData::MailBox.mailList.empty());
    CloseAll();

    // The login guard refuses: no request, the claim undone in memory, busy left at once.
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::MultiLogin;
    from = CallCount();
    overlayEvents.clear();
    controller().GetTimeReward();
    EXPECT_EQ(overlayEvents, (std::vector<Events>{Events::EnterNetworkBusy, Events::LeaveNetworkBusy}));
    EXPECT_EQ(PF_PlayerData::PlayerData.timeReward.timeCount, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CallCount(), from);
}

} // namespace
