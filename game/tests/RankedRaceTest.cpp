// A ranked race end to end, headless, against the real service on loopback: a signed-in player
// spends a ticket from the application controller, races the track's shipped rival to the goal
// (fake clock, frame by frame), and the result dialog has the service pay the race once, with the
// audit events; the report follows, a finished mission is claimed on its missions page, and its
// continue returns to the main lobby.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/boot/GameContainer.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/player/KelMission.h"
#include "app/popup/RewardPopup.h"
#include "app/signin/PF_Authentication.h"
#include "app/store/TicketController.h"
#include "backend/bridge/PF_Client.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "game/GameBoot.h"
#include "platform/backend/testing/BackendWorldTest.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CellView.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDriver.h"
#include "race/flow/GamePlayController.h"
#include "race/flow/RaceResultPopup.h"
#include "race/flow/RaceStart.h"
#include "racelobby/report/RacingReportPopup.h"

using namespace drift;

namespace {

class RankedRaceTest : public BackendWorldTest {
protected:
    void SetUp() override {
        BackendWorldTest::SetUp();
        std::filesystem::create_directories(dir / "device");
        Folders::SetPersistentDataPath(dir / "device");
        Preferences::Reset();
        Canvas::SetScreenSizeOverride({1920, 1080});
        Http::SetReachableOverride(true);
        Localization::SetCurrentLanguage("English");
        GameBoot::RegisterScenes();
        GameObject::Create("GameContainer")->AddComponent<GameContainer>()->Init();
        bool loaded = false;
        DataTable::Instance()->LoadData([&] { loaded = true; });
        ASSERT_TRUE(Until([&] { return loaded; }));
        SignIn();
    }
    void TearDown() override {
        Http::SetReachableOverride(std::nullopt);
        BackendWorldTest::TearDown();
        Folders::Reset();
        Preferences::Reset();
    }
    // The game's own sign-in and account load, as the login scene runs them.
    void SignIn() {
        bool done = false;
        PF_Authentication::LoginWithCustomId("ranked-racer", true, [&](bool) { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
        done = false;
        PF_PlayerData::GoodMorning([&](bool, const auto&) { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
        ASSERT_EQ(PF_PlayerData::loginTrackerState, PF_PlayerData::LoginTrackerState::Valid);
        PF_PlayerData::PlayerData.tutorial = 1000;
        done = false;
        PF_PlayerData::NewlyCreated([&] { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
        done = false;
        PF_PlayerData::GetUserReadOnlyData({"Garage", "MailBox"}, [&](const auto&) { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
        done = false;
        PF_PlayerData::GetUserAccountInfo([&] { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
        ASSERT_TRUE(Until([] { return PF_Client::Get().PendingCalls() == 0; }));
        ASSERT_FALSE(PF_PlayerData::isOffLineMode);
    }
    // Frames of 1/60 s on the fake clock until `done`; while a call is outstanding each frame
    // also gives the service a moment, so its answers keep pace with the frames.
    bool Until(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int frame = 0; !done(); ++frame) {
            if (frame >= maxFrames || std::chrono::steady_clock::now() > deadline) return false;
            clock.Advance(1.0 / 60.0);
            Engine::StepFrame();
            if (PF_Client::Get().PendingCalls() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The server-function calls of that name and the audit events the game sent, in order.
    int FunctionCalls(const std::string& name) {
        int n = 0;
        for (const auto& call : Fake().Calls())
            n += call.path == "/Client/ExecuteCloudScript" && call.body.value("FunctionName", "") == name;
        return n;
    }
    std::vector<std::string> AuditEvents() {
        std::vector<std::string> out;
        for (const auto& call : Fake().Calls())
            if (call.path == "/Client/WritePlayerEvent") out.push_back(call.body.value("EventName", ""));
        return out;
    }
    // The player's gold as the service holds it, asked by a client of its own.
    int ServiceGold() {
        BackendClient& client = SignedIn("ranked-racer");
        int gold = -1;
        bool done = false;
        client.GetUserInventory(
            {}, [&](const GetUserInventoryResult& r) {
                auto it = r.VirtualCurrency.find("GC");
                gold = it == r.VirtualCurrency.end() ? 0 : it->second;
                done = true;
            },
            [&](const BackendError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return gold;
    }
    template <class T>
    static T* Shown(const char* dialog) {
        KelDialogManager* m = KelDialogManager::Instance();
        GameObject* go = m ? m->GetDialog(dialog) : nullptr;
        return go && go->activeInHierarchy() ? go->GetComponent<T>() : nullptr;
    }
    static bool Reachable(Button* b) {
        return b && b->gameObject()->activeInHierarchy() && b->interactable() && UIDriver::IsReachable(b->gameObject());
    }
};

} // namespace

TEST_F(RankedRaceTest, ARaceToTheGoalIsPaidOnceWithItsAuditEventsThenTheReportClaimsAMissionAndLeadsToTheLobby) {
    const int ticketsBefore = TicketController::GetCurTicketCount();
    ASSERT_GT(ticketsBefore, 0);
    // The day's mission list, as the lobby's new-day check makes it; every mission but the
    // all-missions one has reached its target, so the report can claim one.
    bool saved = false;
    KelMission::MakeDefaultMission([&](const UpdateUserDataResult&) { saved = true; });
    ASSERT_TRUE(Until([&] { return saved; }));
    auto& missions = PF_PlayerData::PlayerData.missionList;
    ASSERT_FALSE(missions.empty());
    for (auto& mission : missions)
        if (mission.id != 1) mission.value = KelMission::GetMissionQualify(mission.id);
    const int goldBefore = ServiceGold();
    std::string why;
    ASSERT_TRUE(RaceStart::PrepareRankedRace(1, &why)) << why;
    Fake().Clear();
    GameController::Instance()->OnClickGoRace(); // the ticket, then the race scene
    ASSERT_TRUE(Until([] { return SceneManager::GetActiveScene().name.rfind("ScKVD_", 0) == 0; }, 60 * 20));
    EXPECT_EQ(TicketController::GetCurTicketCount(), ticketsBefore - 1);
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Tournament);
    ASSERT_TRUE(Until(
        [] {
            auto* c = Engine::FindObjectOfType<GamePlayController>();
            return c && c->_inRacing;
        },
        60 * 20));
    EXPECT_EQ(FunctionCalls("GrantRaceFinishReward"), 0);

    // Two laps to the goal; the result dialog, its rows, and the one paid reward.
    RaceResultPopup* result = nullptr;
    ASSERT_TRUE(Until([&] { return (result = Shown<RaceResultPopup>(RaceResultPopup::DialogName)) != nullptr; }, 60 * 240));
    ASSERT_TRUE(Until([this] { return FunctionCalls("GrantRaceFinishReward") == 1 && PF_Client::Get().PendingCalls() == 0; }));
    ASSERT_FALSE(result->_resultDataList.empty());
    float myTime = 0;
    for (const auto& row : result->_resultDataList)
        if (row.isMine) myTime = row.record;
    EXPECT_GT(myTime, 30.0f) << "two whole laps driven";
    ASSERT_TRUE(Until([&] { return Reachable(result->_buttonReport.Get()); }, 60 * 30));
    EXPECT_EQ(FunctionCalls("GrantRaceFinishReward"), 1);
    // The service paid what the dialog counted up to: the race's gold and its drift gold.
    const float counted = result->_driftGold + static_cast<float>(result->_rewardGold);
    EXPECT_GT(result->_rewardGold, 0);
    EXPECT_EQ(ServiceGold(), goldBefore + static_cast<int>(std::nearbyint(counted)));
    EXPECT_TRUE(Until([&] { return result->_textGoldReward->text == RaceResultPopup::GoldText(counted); }, 60 * 3))
        << result->_textGoldReward->text;
    const auto events = AuditEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Send_PlayerData"), 1);
    const std::string outcome = result->_popupData->racingReport.isWinner ? "Result_Race_Victory" : "Result_Race_Defeat";
    EXPECT_EQ(std::count(events.begin(), events.end(), outcome), 1) << outcome;

    // The report: its two pages, then continue ends it and the race scene, back to the lobby.
    ASSERT_TRUE(UIDriver::Click(result->_buttonReport->gameObject()));
    RacingReportPopup* report = nullptr;
    ASSERT_TRUE(Until([&] { return (report = Shown<RacingReportPopup>(RacingReportPopup::DialogName)) != nullptr; }, 60));
    EXPECT_TRUE(Until([] { return Shown<RaceResultPopup>(RaceResultPopup::DialogName) == nullptr; }, 60))
        << "the result closes under the report";
    ASSERT_TRUE(Until([&] { return report->_state == RacingReportPopup::ReportState::Quest; }, 60 * 8));

    // The missions page: a finished gold mission is claimed through the reward dialog, which the
    // service pays; only then is the mission marked.
    RacingReportQuestListItem* row = nullptr;
    auto claimable = [&] {
        row = nullptr;
        for (CellView* c : report->_reportQuest->_questList->_scroller->ActiveCellViews()) {
            auto* r = dynamic_cast<RacingReportQuestListItem*>(c);
            const data_MissionInfo* info = r ? data_MissionInfo::FindById(r->_type) : nullptr;
            if (info && info->rewardType == static_cast<int>(data_ItemType::Type::Gold) && r->_isFull &&
                r->_goReceiveButton->activeInHierarchy() && UIDriver::IsReachable(r->_goReceiveButton.Get()))
                row = r;
        }
        return row != nullptr;
    };
    ASSERT_TRUE(Until(claimable, 60 * 2));
    const int missionId = row->_type;
    const int reward = data_MissionInfo::FindById(missionId)->reward;
    const int goldBeforeClaim = ServiceGold();
    ASSERT_TRUE(UIDriver::Click(row->_goReceiveButton.Get()));
    // The reward dialog's buttons come 1 s after it opens and slide in: the click waits until the
    // claim button has rested, reachable, for a few frames.
    RewardPopup* dialog = nullptr;
    int resting = 0;
    ASSERT_TRUE(Until([&] {
        dialog = Shown<RewardPopup>(RewardPopup::DialogName);
        const bool ready = dialog && dialog->_rtClaimButton && UIDriver::IsInteractable(dialog->_rtClaimButton.Get()) &&
                           UIDriver::IsReachable(dialog->_rtClaimButton.Get());
        resting = ready ? resting + 1 : 0;
        return resting >= 40;
    }, 60 * 4)) << "time scale " << Time::timeScale();
    ASSERT_TRUE(UIDriver::Click(dialog->_rtClaimButton.Get()));
    ASSERT_TRUE(Until([this] { return FunctionCalls("ClaimMissionReward") == 1 && PF_Client::Get().PendingCalls() == 0; }));
    ASSERT_TRUE(Until([] { return Shown<RewardPopup>(RewardPopup::DialogName) == nullptr; }, 60 * 3));
    ASSERT_TRUE(Until([] { return PF_Client::Get().PendingCalls() == 0; }));
    EXPECT_EQ(ServiceGold(), goldBeforeClaim + reward);
    bool marked = false;
    for (const auto& mission : missions) marked = marked || (mission.id == missionId && mission.receivedMission != 0);
    EXPECT_TRUE(marked);

    ASSERT_TRUE(Until([&] { return report->_state == RacingReportPopup::ReportState::Done; }, 60 * 5));
    ASSERT_TRUE(Until([&] { return Reachable(report->_buttonContinue.Get()); }, 60));
    ASSERT_TRUE(UIDriver::Click(report->_buttonContinue->gameObject()));
    ASSERT_TRUE(Until([] { return SceneManager::GetActiveScene().name == "ScMainLobby"; }, 60 * 20));
    EXPECT_EQ(FunctionCalls("GrantRaceFinishReward"), 1) << "no second payment on the way out";
}
