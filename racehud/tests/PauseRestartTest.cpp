// The pause dialog in a race scene against the local service on loopback:
// restart (a ticket in a ranked race, free in a rally, refused without a
// ticket or by the service) and the way back to the main lobby.
#include <chrono>
#include <thread>
#include <vector>

#include "RaceFlowRig.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/scene/SceneController.h"
#include "app/store/TicketController.h"
#include "backend/bridge/PF_Client.h"
#include "platform/fs/Folders.h"
#include "platform/backend/testing/BackendWorldTest.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "racehud/PausePopup.h"
#include "racehud/RaceHudTemplates.h"
#include "racehud/TrafficLightPopup.h"

using namespace drift;
using namespace racetest;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

// One race event with the real time and time scale read inside the handler. Both move on
// afterwards, so a test can prove a delay or the order of unpausing only from values taken at the
// moment of the raise.
struct Seen {
    Types type;
    double realTime;
    float timeScale;
};

// Each test signs in its own account, pauses a running race, presses one button, then judges the
// result by the events recorded, the dialogs open and the spend calls the service received.
class PauseRestartTest : public BackendWorldTest {
protected:
    void SetUp() override {
        BackendWorldTest::SetUp();
        Folders::SetPersistentDataPath(dir);
        RaceHudTemplates::Register();
        RaceFlowRig::SeedData();
        InstanceToastPopup::RegisterTemplate();
        // The account id comes from the running test's name, cut to at most five digits, so a test
        // does not pick up the balance another one left.
        SignInGame("pause-" + std::to_string(std::hash<std::string>{}(
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name()) % 100000));
        GameObject* controller = GameObject::Create("GameController");
        controller->SetTag("GameController");
        controller->SetSurviveSceneLoad();
        controller->AddComponent<SceneController>();
        raceEvents = GamePlayController::OnGameplayEvent.Subscribe(
            [this](Types t, const std::string&) { seen.push_back({t, Time::realtimeAsDouble(), Time::timeScale()}); });
        // Only transitions are kept, by their argument, which is the name of the scene to enter.
        // An empty list therefore means nobody asked to leave the race.
        overlayEvents = OverlayChannel::OnGameplayEvent.Subscribe([this](Types t, const std::string& arg) {
            if (t == Types::EnterTransition) transitions.push_back(arg);
        });
    }
    void TearDown() override {
        // Both handlers hold this fixture and write to its vectors, so they are dropped before the
        // base takes the world down.
        raceEvents.Reset();
        overlayEvents.Reset();
        BackendWorldTest::TearDown();
    }

    void SignInGame(const std::string& id) {
        LoginWithCustomIDRequest login;
        login.CustomId = id;
        login.CreateAccount = true;
        // Success and failure both set the flag. A refused login then ends the wait at once with
        // its own report instead of running into the timeout.
        bool done = false;
        PF_Client::Get().LoginWithCustomID(login, [&](const LoginResult&) { done = true; },
                                           [&](const BackendError& e) {
                                               ADD_FAILURE() << e.GenerateErrorReport();
                                               done = true;
                                           });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        // Tickets() addresses the service's balance by this id, so sign-in has to come before it.
        PF_PlayerData::PlayerId = PF_Client::Get().Session().playFabId;
    }
    // Whole frames with the fake real clock moving a frame time each, waiting on the service between them.
    // Frames stepped while a call is out do not count against maxFrames: on a loaded machine the service
    // may take longer than the frame budget to answer, which is no fault of the code under test.
    bool Pump(const std::function<bool()>& done, int maxFrames = 2000) {
        // This deadline runs on the machine's clock, not the fake one. It is what ends the loop
        // when a call never returns, since such frames leave f unchanged.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int f = 0; !done();) {
            if (f >= maxFrames || std::chrono::steady_clock::now() > deadline) return false;
            clock.Advance(1.0 / 60.0);
            Engine::StepFrame();
            if (PF_Client::Get().PendingCalls() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                ++f;
        }
        return true;
    }
    // Sets the two balances separately so that they can disagree: (0, 1) is a device that still
    // counts a ticket the service has not got. The device's whole currency map is replaced.
    void Tickets(int onService, int onDevice) {
        service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", onService);
        PF_PlayerData::VirtualCurrency = {{"TK", onDevice}};
    }
    // Into the race, then the pause.
    PausePopup* PauseInRace() {
        rig.BuildScene();
        rig.Frame(clock, 3);
        GamePlayController::RaiseGameplayEvent(Types::EnterTrack);
        // At most 400 frames, about 6.7 s, for the countdown. The checks here are EXPECT because
        // ASSERT cannot be used in a function that returns a value; callers test the pointer for
        // null instead.
        EXPECT_TRUE(rig.FrameUntil(clock, [&] { return rig.controller->_inRacing; }, 400));
        rig.Frame(clock, 60); // the start lights have gone
        GamePlayController::RaiseGameplayEvent(Types::PausePopup);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        rig.Frame(clock, 4);
        // Entering and pausing raise events too. Clearing them leaves Find() with only what the
        // button under test causes.
        seen.clear();
        auto* popup = Engine::FindObjectOfType<PausePopup>();
        EXPECT_TRUE(popup && popup->gameObject()->activeInHierarchy());
        return popup;
    }
    static bool Open(const std::string& name) {
        const auto& stack = KelDialogManager::Instance()->StackPopUp();
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    }
    // Counts requests by their path, whatever the answer was, so a refused spend counts as one as
    // well.
    int Spends() const {
        int n = 0;
        for (const auto& call : const_cast<PauseRestartTest*>(this)->Fake().Calls())
            n += call.path.find("SubtractUserVirtualCurrency") != std::string::npos ? 1 : 0;
        return n;
    }
    // Gives the first event of the type, or null. The pointer goes into the vector, so it is good
    // only until another event is recorded.
    const Seen* Find(Types t) const {
        for (const Seen& s : seen)
            if (s.type == t) return &s;
        return nullptr;
    }

    RaceFlowRig rig;
    std::vector<Seen> seen;
    std::vector<std::string> transitions;
    // Declared after the vectors the handlers write to: members are destroyed in reverse order, so
    // the subscriptions go first.
    Subscription raceEvents, overlayEvents;
};

} // namespace

TEST_F(PauseRestartTest, ARankedRestartSpendsOneTicketThenRunsTheRaceAgainOnTheSameCars) {
    Tickets(1, 1);
    PausePopup* popup = PauseInRace();
    ASSERT_NE(popup, nullptr);
    BezierCar* player = rig.controller->_playerCar.Get();
    // Set to true so that the false expected after the restart can only come from the restart
    // itself.
    PF_GamePlay::NeedUpdate_LeaderBoard = true;
    popup->OnClickRestart();
    // No frame has run since the click, so the button is locked before the service answers and a
    // second press cannot spend another ticket.
    EXPECT_FALSE(popup->_buttonRestart->interactable());
    GameObject* effect = popup->_tEffect.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().parent(), &popup->_rtButtonRestart->transform());
    EXPECT_EQ(Pools::PoolOf(effect), Pools::Get(PausePopup::TicketEffectPool));

    ASSERT_TRUE(Pump([&] { return Find(Types::RestartRace) != nullptr; }));
    EXPECT_EQ(Spends(), 1);
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("TK"), 0); // the service's answered balance
    EXPECT_FALSE(PF_GamePlay::NeedUpdate_LeaderBoard);
    const Seen* cleanUp = Find(Types::CleanUpRace);
    const Seen* restart = Find(Types::RestartRace);
    ASSERT_NE(cleanUp, nullptr);
    // The tolerance is one and a half frames, 0.025 s, because events fall on frame boundaries:
    // anything from 0.075 to 0.125 s passes.
    EXPECT_NEAR(restart->realTime - cleanUp->realTime, 0.1, 1.5 / 60);
    EXPECT_EQ(cleanUp->timeScale, 0.0f); // the wait counted real time
    EXPECT_EQ(restart->timeScale, 1.0f); // continue came first
    EXPECT_FALSE(Open(PausePopup::DialogName));

    // The same cars get a new countdown; the effect is back in its pool once the dialog is gone.
    rig.Frame(clock, 4);
    EXPECT_TRUE(Open(TrafficLightPopup::DialogName));
    EXPECT_FALSE(Pools::IsSpawned(effect));
    EXPECT_FALSE(popup->_tEffect);
    EXPECT_FALSE(rig.controller->_inRacing);
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return rig.controller->_inRacing; }, 400));
    // The same pointer and an unchanged child count show that the cars were reset in place, not
    // spawned a second time.
    EXPECT_EQ(rig.controller->_playerCar.Get(), player);
    EXPECT_EQ(rig.controller->_carContainer->transform().childCount(), 3);
    EXPECT_TRUE(transitions.empty());
}

TEST_F(PauseRestartTest, WithoutATicketOnlyTheToastShowsAndNothingIsSpent) {
    Tickets(0, 0);
    PausePopup* popup = PauseInRace();
    ASSERT_NE(popup, nullptr);
    popup->OnClickRestart();
    rig.Frame(clock, 4);
    EXPECT_TRUE(Open(InstanceToastPopup::DialogName));
    auto* toast = Engine::FindObjectOfType<InstanceToastPopup>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->_strContents, Localization::Translate("Notice/str_OutOfTicket"));
    EXPECT_TRUE(Open(PausePopup::DialogName));
    // Unlike a spend that was sent and refused, a press stopped on the device leaves the button
    // usable.
    EXPECT_TRUE(popup->_buttonRestart->interactable());
    EXPECT_FALSE(popup->_tEffect);
    EXPECT_EQ(Spends(), 0);
    EXPECT_EQ(Find(Types::CleanUpRace), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(PauseRestartTest, ASpendTheServiceRefusesLeavesTheRacePausedAndContinueStillWorks) {
    Tickets(0, 1); // the device believes in a ticket the service no longer holds
    PausePopup* popup = PauseInRace();
    ASSERT_NE(popup, nullptr);
    popup->OnClickRestart();
    // Both conditions are needed: the request is counted while its answer may still be out, and
    // the refusal must have arrived before the checks mean anything.
    ASSERT_TRUE(Pump([&] { return Spends() == 1 && PF_Client::Get().PendingCalls() == 0; }));
    // Half a second, well over the 0.1 s between clean-up and restart, so a late restart would
    // show up here.
    rig.Frame(clock, 30);
    EXPECT_EQ(Find(Types::CleanUpRace), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Open(PausePopup::DialogName));
    EXPECT_FALSE(popup->_buttonRestart->interactable());
    EXPECT_TRUE(rig.controller->_inRacing);
    popup->OnClickClose();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Open(PausePopup::DialogName));
    EXPECT_TRUE(rig.controller->_inRacing);
}

TEST_F(PauseRestartTest, ARallyRestartsFreeInTheSceneEvenAfterAnEarlierWin) {
    // With a ticket on both sides, zero spends means the rally is free, not that there was nothing
    // to take.
    Tickets(1, 1);
    PF_GamePlay::RaceType = UB_RACE_TYPE::Rally;
    PF_GamePlay::UpdateRecordingDataExplore(1, ShippedRival());
    PF_GamePlay::isWin = true; // left by an earlier won race's result dialog
    PausePopup* popup = PauseInRace();
    ASSERT_NE(popup, nullptr);
    popup->OnClickRestart();
    // Sixty frames are plenty: no answer is awaited, and the 0.1 s wait takes about six.
    ASSERT_TRUE(Pump([&] { return Find(Types::RestartRace) != nullptr; }, 60));
    EXPECT_EQ(Spends(), 0);
    rig.Frame(clock, 4);
    EXPECT_TRUE(Open(TrafficLightPopup::DialogName)); // a new countdown, no way out to a ranked search
    EXPECT_EQ(Find(Types::FinishRace), nullptr);
    EXPECT_TRUE(transitions.empty());
}

TEST_F(PauseRestartTest, RestartInAStoryRaceDoesNothing) {
    PF_GamePlay::RaceType = UB_RACE_TYPE::Tutorial;
    PausePopup* popup = PauseInRace();
    ASSERT_NE(popup, nullptr);
    popup->OnClickRestart();
    rig.Frame(clock, 30);
    // The list was emptied after the pause, so this rules out every race event, not just a
    // restart.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Spends(), 0);
    EXPECT_TRUE(Open(PausePopup::DialogName));
    EXPECT_TRUE(popup->_buttonRestart->interactable());
}

TEST_F(PauseRestartTest, MainMenuCleansUpWaitsATenthOfRealTimeEndsThePauseAndLeavesForTheLobby) {
    Tickets(1, 1);
    PausePopup* popup = PauseInRace();
    ASSERT_NE(popup, nullptr);
    popup->OnClickMainMenu();
    // Clean-up is raised within the click itself; only the finish waits, and it needs frames to
    // arrive.
    EXPECT_NE(Find(Types::CleanUpRace), nullptr);
    EXPECT_FALSE(rig.controller->_inRacing);
    ASSERT_TRUE(Pump([&] { return Find(Types::FinishRace) != nullptr; }, 60));
    const Seen* finish = Find(Types::FinishRace);
    EXPECT_NEAR(finish->realTime - Find(Types::CleanUpRace)->realTime, 0.1, 1.5 / 60);
    // The pause has ended by the time the finish is raised, so the lobby is not entered with time
    // stopped.
    EXPECT_EQ(finish->timeScale, 1.0f);
    EXPECT_EQ(transitions, std::vector<std::string>{"ScMainLobby"});
    EXPECT_EQ(Spends(), 0);
}
