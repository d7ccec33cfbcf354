/*
 * Drives scene changes through the real SceneController and overlay objects and checks what
 * happens in which frame. The fixture writes gameplay events, scene loads and the progress of the
 * load operation into one text log, each line stamped with its frame counted from origin. Tests
 * make a request, step frames until the switcher is idle, and compare log lines by position or as
 * a whole. Each step moves the real-time clock and the engine by one sixtieth of a second, so
 * waits in seconds turn into exact frame numbers. Tests that measure from a later moment reset
 * origin and clear the log first.
 */
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "DialogProbe.h"
#include "game/GameBoot.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/DialogCanvasController.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/SceneFlow.h"
#include "app/scene/LoadingScreen.h"
#include "app/scene/SceneController.h"
#include "app/scene/VSCarUI.h"
#include "app/scene/VSController.h"
#include "lobby/hud/MoneyTransfer.h"
#include "platform/audio/Audio.h"

using namespace drift;
using Scenes = SceneController::GameScenes;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

// Listen drops whatever comes back as "other", so this switch decides which events reach the log.
// Naming one more event adds lines to it and shifts the positions and whole-log comparisons the
// tests rely on; VSPreload, for one, is raised by a test and leaves no line.
const char* TypeName(Types t) {
    switch (t) {
    case Types::EnterLoadingBusy: return "EnterLoadingBusy";
    case Types::LeaveLoadingBusy: return "LeaveLoadingBusy";
    case Types::EnterTransition: return "EnterTransition";
    case Types::LeaveTransition: return "LeaveTransition";
    case Types::ShowGameTip: return "ShowGameTip";
    case Types::HideGameTip: return "HideGameTip";
    case Types::LeaveLobby: return "LeaveLobby";
    case Types::LeaveGarage: return "LeaveGarage";
    case Types::LeaveTrack: return "LeaveTrack";
    case Types::EnterTrack: return "EnterTrack";
    default: return "other";
    }
}

// The persistent objects (application object and UI canvas) over small test
// scenes named like the game's, with every gameplay event and scene load
// written down with its frame.
class SceneSwitchTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        GameBoot::RegisterTemplates();
        for (const char* name : {"ScLogin", "ScMainLobby", "ScGarageEx", "ScKVD_011", "ScKVD_Tutorial"})
            SceneManager::Register(name, 1, [name] { GameObject::Create(std::string("Scene ") + name); });
        DialogRegistry::Register("Probe", [](GameObject& root) { root.AddComponent<DialogProbe>(); });

        GameObject* app = Resources::Load("Prefabs/GameContainer/GameController")->Instantiate();
        // Both objects must outlive the scene loads the tests trigger, because the fixture keeps
        // plain pointers into them.
        app->SetSurviveSceneLoad();
        GameObject* ui = Resources::Load("Prefabs/GameContainer/Canvas_UI")->Instantiate();
        ui->SetSurviveSceneLoad();
        switcher = app->GetComponent<SceneController>();
        overlay = ui->GetComponent<DialogCanvasController>();
        loading = ui->GetComponentInChildren<LoadingScreen>(true);
        // The lobby is loaded directly, not through the switcher, and before anything is
        // subscribed, so this load and its frame leave nothing in the log.
        SceneManager::LoadScene("ScMainLobby");
        Engine::StepFrame();

        Listen<OverlayChannel>("overlay");
        Listen<LobbyChannel>("lobby");
        Listen<GarageChannel>("garage");
        Listen<RaceChannel>("race");
        subscriptions.push_back(
            SceneManager::sceneLoaded().Subscribe([this](const Scene& s, LoadSceneMode) { Note("loaded " + s.name); }));
        // Taken last, so a request made before any step is logged as F+0.
        origin = Time::frameCount();
    }
    void TearDown() override {
        // The handlers capture this fixture, so they are dropped before the base class takes the
        // services down.
        subscriptions.clear();
        ServicesTest::TearDown();
    }

    // Subscribes to one channel under a label. An event raised on two channels gives two lines,
    // and their order in the log is the order of the raises. A non-empty argument follows in
    // brackets, as in "EnterTransition(ScGarageEx)".
    template <class Channel>
    void Listen(const std::string& channel) {
        subscriptions.push_back(Channel::OnGameplayEvent.Subscribe([this, channel](Types type, const std::string& arg) {
            if (std::string(TypeName(type)) == "other") return;
            WatchNowScene(); // so a change of nowScene shows before the event that follows it
            Note(channel + " " + TypeName(type) + (arg.empty() ? "" : "(" + arg + ")"));
        }));
    }
    void Note(const std::string& what) { log.push_back("F+" + std::to_string(Time::frameCount() - origin) + " " + what); }

    // One frame with real time moving along, noting what the switcher's load does.
    void Step() {
        // Real time moves first, so waits on the real clock see this frame's time while the engine
        // runs the frame. Game time is left to the engine, which lets a test scale or freeze it
        // separately.
        clock.Advance(Time::fixedStep());
        Engine::StepFrame();
        Watch();
    }
    // The condition is tested before each step, so one that already holds costs no frame. Running
    // out of frames ends the loop without a failure; the caller's next expectation has to notice
    // it.
    void StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
    }
    // Polls once after each frame, so a note carries the frame in which the change was first
    // visible, not the moment inside it. The last operation stays in watched after its load ends,
    // and a different one restarts the bookkeeping.
    void Watch() {
        auto op = switcher->currentLoadingOperation();
        if (op && op != watched) {
            watched = op;
            Note("load begins");
            loadStartTime = Time::timeAsDouble();
            sawHeld = sawAllowed = false;
        }
        if (watched && !sawHeld && watched->progress() >= 0.9f) {
            sawHeld = true;
            Note("load at 0.9");
        }
        // Counts only once 0.9 has been seen, so the flag's value earlier in the load is not
        // mistaken for the switcher's permission. Both notes can fall in the same frame, since
        // sawHeld is set just above.
        if (watched && !sawAllowed && watched->allowSceneActivation && sawHeld) {
            sawAllowed = true;
            allowedTime = Time::timeAsDouble();
            Note("activation allowed");
        }
        WatchNowScene();
    }
    // Called after each frame and also before each logged event. It compares with the last value
    // noted, so one change gives one line whichever call sees it first.
    void WatchNowScene() {
        if (switcher->nowScene() != shown) {
            shown = switcher->nowScene();
            Note("nowScene " + SceneController::ToString(shown));
        }
    }
    bool Idle() const { return !switcher->changeInProgress(); }
    bool LoadingBusyShown() const { return overlay->goLoadingBusy->activeSelf(); }

    SceneController* switcher = nullptr;
    DialogCanvasController* overlay = nullptr;
    LoadingScreen* loading = nullptr;
    std::vector<std::string> log;
    std::vector<Subscription> subscriptions;
    int64_t origin = 0;
    std::shared_ptr<SceneLoadOperation> watched;
    bool sawHeld = false, sawAllowed = false;
    double loadStartTime = 0, allowedTime = 0;
    // Matches what the switcher reports after SetUp, as the lobby was loaded without it. With
    // another start value the first logged event would be preceded by an extra nowScene line.
    Scenes shown = Scenes::ScLogin;
};

} // namespace

// The two refusals differ. Asking for the scene already shown raises and lowers the busy overlay
// within the call, while asking during a change only raises it. Money transfers are cleared for
// the accepted request and not for the refused one before it.
TEST_F(SceneSwitchTest, RequestsForTheShownSceneOrDuringAChangeAreRefused) {
    EXPECT_FALSE(switcher->RequestSceneChange(Scenes::ScMainLobby, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"F+0 overlay EnterLoadingBusy", "F+0 overlay LeaveLoadingBusy"}));
    EXPECT_FALSE(LoadingBusyShown());
    EXPECT_EQ(MoneyTransfer::Instance()->clearCount(), 0);

    EXPECT_TRUE(switcher->RequestSceneChange("ScGarageEx", 0.1f));
    EXPECT_EQ(MoneyTransfer::Instance()->clearCount(), 1);
    // Moves into the running change, so the refused request below is logged at F+1.
    Step();
    log.clear();
    EXPECT_FALSE(switcher->RequestSceneChange("ScKVD_011", 0.1f));
    EXPECT_EQ(log, (std::vector<std::string>{"F+1 overlay EnterLoadingBusy"}));
    // The refused request leaves the overlay up until the running change ends.
    int framesBusy = 0;
    while (!Idle() && framesBusy < 100) {
        EXPECT_TRUE(LoadingBusyShown());
        Step();
        ++framesBusy;
    }
    // One step came before the loop and framesBusy steps inside it, so the change ends in frame
    // framesBusy + 1: 20 passes would mean F+21. The count of 1 also shows that two raises of the
    // overlay are answered by a single lowering.
    EXPECT_EQ(std::count(log.begin(), log.end(), "F+" + std::to_string(framesBusy + 1) + " overlay LeaveLoadingBusy"), 1);
    EXPECT_FALSE(LoadingBusyShown());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "ScGarageEx");
    EXPECT_EQ(switcher->nowScene(), Scenes::ScGarageEx);
}

// Matching is by exact text: a different case, a trailing space, an empty string or an unlisted
// number such as ScKVD_081 falls back to ScLogin. So does plain "ScKVD", although race scenes are
// recorded under that value.
TEST_F(SceneSwitchTest, SceneNamesMapToScenesExactly) {
    const std::pair<std::string, Scenes> cases[] = {
        {"ScSplash", Scenes::ScLogin},     {"ScKVD", Scenes::ScLogin},         {"scmainlobby", Scenes::ScLogin},
        {"", Scenes::ScLogin},             {"ScKVD_031", Scenes::ScKVD_031},   {"ScMainLobby", Scenes::ScMainLobby},
        {"ScLobby", Scenes::ScLobby},      {"ScKVD_Tutorial", Scenes::ScKVD_Tutorial},
        {"ScKVD_071", Scenes::ScKVD_071},  {"ScKVD_081", Scenes::ScLogin},     {"ScGarageEx ", Scenes::ScLogin},
    };
    for (const auto& [name, scene] : cases) EXPECT_EQ(SceneController::StringToGameScenes(name), scene) << name;
    EXPECT_EQ(static_cast<int>(SceneController::StringToGameScenes("ScKVD_031")), 9);

    // Race scenes are all recorded as ScKVD; the tutorial race keeps its own value.
    const std::pair<std::string, int> shownAfter[] = {{"ScKVD_011", 6}, {"ScKVD_Tutorial", 3}, {"ScMainLobby", 5}};
    // The changes run one after another from the lobby, so the order of the cases matters:
    // ScMainLobby can come last because another scene is shown by then, while as the first case it
    // would be refused.
    for (const auto& [name, value] : shownAfter) {
        ASSERT_TRUE(switcher->RequestSceneChange(name, 0.1f)) << name;
        StepUntil([&] { return Idle(); });
        EXPECT_EQ(static_cast<int>(switcher->nowScene()), value) << name;
    }
}

TEST_F(SceneSwitchTest, AChangeFromTheLobbyToTheGarageRunsItsStepsInOrder) {
    KelDialogManager::Instance()->DoShow("Probe");
    // Gives the dialog frames to open and reach the popup stack; the three-frame wait checked
    // below depends on an open dialog.
    for (int i = 0; i < 4; ++i) Step();
    ASSERT_EQ(KelDialogManager::Instance()->StackPopUp().size(), 1u);
    origin = Time::frameCount();
    log.clear();

    // The 0.05 s scaled by 0.1 in the sum below matches the three frames from the load's start at
    // F+15 to its activation at F+18. The total of 0.055 s is 3.3 frames, which takes 4 whole
    // frames and gives F+22.
    ASSERT_TRUE(switcher->RequestSceneChange(Scenes::ScGarageEx, 0.1f));
    EXPECT_TRUE(KelDialogManager::Instance()->StackPopUp().empty()); // closed in the request's frame
    StepUntil([&] { return Idle(); });
    // 3 frames after the close the lobby is told, 0.2 s real (12 frames) later
    // the load starts; activation is allowed at once at 0.9, and the real wait
    // of (0.05 s x 0.1 + 0.05 s) is 4 frames.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "F+0 overlay EnterLoadingBusy",
                       "F+0 overlay EnterTransition(ScGarageEx)",
                       "F+3 lobby LeaveLobby",
                       "F+3 overlay LeaveLobby",
                       "F+15 load begins",
                       "F+17 load at 0.9",
                       "F+18 activation allowed",
                       "F+19 loaded ScGarageEx",
                       "F+22 nowScene ScGarageEx",
                       "F+22 overlay LeaveTransition(ScGarageEx)",
                       "F+22 overlay LeaveLoadingBusy",
                   }));

    // Without a dialog there are no three frames; leaving the garage tells the garage.
    origin = Time::frameCount();
    log.clear();
    ASSERT_TRUE(switcher->RequestSceneChange(Scenes::ScMainLobby, 0.1f));
    // Positions 0 and 1 hold the busy and transition events. No frame has been stepped, so these
    // lines were written inside the request itself.
    EXPECT_EQ(log[2], "F+0 garage LeaveGarage");
    EXPECT_EQ(log[3], "F+0 overlay LeaveGarage");
}

// At half speed a frame adds 1/120 s of game time, so 0.8 s takes 96 frames and activation falls
// at 12 + 96 = F+108. The 12 frames before the load do not stretch, because they are counted in
// real time.
TEST_F(SceneSwitchTest, ActivationWaitsOnGameTimeAndTheCoverWaitsOnRealTime) {
    // Half speed: 0.8 s of game time is 96 frames, 0.2 s real is still 12.
    Time::SetTimeScale(0.5f);
    ASSERT_TRUE(switcher->RequestSceneChange(Scenes::ScGarageEx, 1));
    StepUntil([&] { return Idle(); });
    EXPECT_EQ(log[2], "F+0 lobby LeaveLobby");
    EXPECT_EQ(log[4], "F+12 load begins");
    EXPECT_EQ(log[6], "F+108 activation allowed");
    // The small margin below 0.8 absorbs rounding in the summed frame times; the bound above it
    // allows at most one half-speed frame of overshoot.
    EXPECT_GE(allowedTime - loadStartTime, 0.8 - 1e-6);
    EXPECT_LT(allowedTime - loadStartTime, 0.8 + 1.0 / 120);
    // (0.8 x 0.1 + 0.05) s real = 0.13 s: 8 frames.
    EXPECT_EQ(log[8], "F+116 nowScene ScGarageEx");

    // Frozen game time holds the change at the activation step until time runs.
    Time::SetTimeScale(0);
    origin = Time::frameCount();
    log.clear();
    ASSERT_TRUE(switcher->RequestSceneChange(Scenes::ScMainLobby, 0.5f));
    // 600 frames are 10 s of real time, far beyond the real waits in the change, so what still
    // holds it is the frozen game time.
    for (int i = 0; i < 600; ++i) Step();
    EXPECT_FALSE(Idle());
    // Watch cleared this flag when the second load began, so it speaks for this load and not for
    // the finished one.
    EXPECT_FALSE(sawAllowed);
    Time::SetTimeScale(1);
    StepUntil([&] { return Idle(); });
    EXPECT_EQ(SceneManager::GetActiveScene().name, "ScMainLobby");
}

TEST_F(SceneSwitchTest, TheLoginReloadLoadsTheShownLoginSceneAgainButOneAtATime) {
    ASSERT_TRUE(switcher->RequestSceneChange(Scenes::ScLogin, 0.5f));
    StepUntil([&] { return Idle(); });
    // An ordinary request for the shown login scene is refused, which is why the reload below has
    // an entry point of its own. That one skips the check for the shown scene but still refuses
    // while a change is running.
    EXPECT_FALSE(switcher->RequestSceneChange(Scenes::ScLogin, 0.5f));

    log.clear();
    EXPECT_TRUE(switcher->RequestLoginReload());
    EXPECT_FALSE(switcher->RequestLoginReload());
    StepUntil([&] { return Idle(); });
    // The origin is not reset here, so the frame stamp is cut from the first line, for example
    // "F+40", and the transition event is looked up under the same stamp.
    EXPECT_NE(std::find(log.begin(), log.end(), log[0].substr(0, log[0].find(' ')) + " overlay EnterTransition(ScLogin)"),
              log.end());
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.ends_with("loaded ScLogin"); }), 1);

    // The overlay's watchdog path goes through the same reload.
    log.clear();
    SceneFlow::Current()->ReloadLogin();
    StepUntil([&] { return Idle(); });
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.ends_with("loaded ScLogin"); }), 1);
}

TEST_F(SceneSwitchTest, TheVersusCoverComesBeforeTheRaceSceneAndGoesAfterIt) {
    VSController* vs = loading->vsController.Get();
    // Raised before any scene is requested: the cover goes up at once and the loading screen
    // expects the general name ScKVD, as the actual race scene is not chosen yet.
    DialogCanvasController::RaiseGameplayEvent(Types::VSPreload);
    EXPECT_TRUE(vs->_goTutorial->activeSelf());
    EXPECT_TRUE(vs->_isInit);
    EXPECT_EQ(Audio::CountPlaying("VSFadeIn"), 1);
    EXPECT_EQ(log.back(), "F+0 overlay ShowGameTip(0)");
    EXPECT_EQ(loading->sceneToTransition(), "ScKVD");

    ASSERT_TRUE(switcher->RequestSceneChange("ScKVD_011", 0.1f));
    StepUntil([&] { return Idle(); });
    origin = Time::frameCount();
    log.clear();
    // LeaveTransition came in the last frame; the panel stays 1 s real more.
    for (int i = 0; i < 59; ++i) Step();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(loading->_goCover->activeSelf());
    Step();
    // On arrival the overlay hears EnterTrack before the race does; on leaving, checked at the end
    // of this test, the race hears it first.
    EXPECT_EQ(log, (std::vector<std::string>{"F+60 overlay HideGameTip", "F+60 overlay EnterTrack", "F+60 race EnterTrack"}));
    EXPECT_EQ(Audio::CountPlaying("VSFadeOut"), 1);
    EXPECT_FALSE(loading->_goCover->activeSelf());
    EXPECT_EQ(loading->sceneToTransition(), "");
    EXPECT_TRUE(vs->_goTutorial->activeSelf());
    // The versus panel outlasts the cover by 30 frames, half a second: still active after 29, gone
    // after the next one.
    for (int i = 0; i < 29; ++i) Step();
    EXPECT_TRUE(vs->_goTutorial->activeSelf());
    Step();
    EXPECT_FALSE(vs->_goTutorial->activeSelf());

    // Leaving a race scene tells the race first, then the overlay.
    log.clear();
    origin = Time::frameCount();
    ASSERT_TRUE(switcher->RequestSceneChange("ScMainLobby", 1));
    EXPECT_EQ(log[2], "F+0 race LeaveTrack");
    EXPECT_EQ(log[3], "F+0 overlay LeaveTrack");
}

TEST_F(SceneSwitchTest, TheFadeCoverGoesHalfTransparentThenHides) {
    ASSERT_TRUE(switcher->RequestSceneChange(Scenes::ScGarageEx, 0.1f));
    Image* bg = loading->_imageBG.Get();
    // A colour unlike the expected white, so the check after DoFadeIn proves that both colour and
    // alpha were set.
    bg->color = Color(1, 0, 0, 0.2f);
    loading->DoFadeIn("ScGarageEx"); // an opaque white cover for a non-race scene
    EXPECT_EQ(bg->color, Color(1, 1, 1, 1));
    EXPECT_TRUE(loading->_goCover->activeSelf());
    StepUntil([&] { return Idle(); });
    // LeaveTransition came in the last frame: 0.5 s of in-expo fade to 0.5.
    EXPECT_LT(bg->color.a, 1.0f); // the fade's first frame
    // With the LeaveTransition frame this makes 16 of 30 fade frames. In-expo gives about 2^(10 x
    // (16/30 - 1)) = 0.04 there, so alpha has dropped by half of that, to about 0.98.
    for (int i = 0; i < 15; ++i) Step();
    EXPECT_GT(bg->color.a, 0.97f); // in-expo barely moves in its first half
    EXPECT_TRUE(loading->_goCover->activeSelf());
    // Starts at the 15 steps already taken, so the loop's final value counts steps since the
    // LeaveTransition frame.
    int frames = 15;
    for (; frames < 60 && loading->_goCover->activeSelf(); ++frames) {
        EXPECT_GT(bg->color.a, 0.5f);
        Step();
    }
    // Hidden when the 0.5 s fade ends, not before: the fade already moved in
    // the LeaveTransition frame, so that frame and 29 more make its 30 frames.
    EXPECT_EQ(frames, 29);
    EXPECT_FLOAT_EQ(bg->color.a, 0.5f);
    EXPECT_FALSE(bg->gameObject()->activeSelf());

    // A race scene's fade-in keeps the cover's colour.
    bg->color = Color(0, 0, 0, 0.3f);
    loading->DoFadeIn("ScKVD_021");
    EXPECT_EQ(bg->color, Color(0, 0, 0, 0.3f));
}

// UpdateData sets the texts and moves the profile away in the same call; the flag texture and the
// return to place come in later frames. The display name is split at "#", the first part being the
// name and the second the flag.
TEST_F(SceneSwitchTest, AVersusRowShowsNameFlagAndRecordAfterSlidingAway) {
    VSCarUI* row = loading->vsController->_lbMine.Get();
    Transform& profile = row->_profile->transform();
    PlayerLeaderboardEntry entry;
    entry.DisplayName = "Kel#KR";
    entry.StatValue = 365500;
    row->UpdateData(&entry);
    EXPECT_EQ(profile.localPosition(), VSCarUI::GO_AWAY);
    EXPECT_EQ(row->_value->text, "83.45");
    EXPECT_EQ(row->_name->text, "Kel");
    EXPECT_EQ(row->displayList, (std::vector<std::string>{"Kel", "KR"}));
    Step();
    Step();
    ASSERT_TRUE(row->_icon->texture);
    EXPECT_EQ(row->_icon->texture->name(), "KR");
    // Back 0.7 s of real time later (42 frames).
    for (int i = 0; i < 39; ++i) Step();
    EXPECT_EQ(profile.localPosition(), VSCarUI::GO_AWAY);
    Step();
    EXPECT_EQ(profile.localPosition(), Vector3(0, 0, 0));

    PlayerLeaderboardEntry noRecord;
    noRecord.DisplayName = "Solo";
    noRecord.StatValue = 0;
    // A value of zero shows a dash. Without a "#" the list is replaced by its single part, but the
    // name label is not written and keeps the previous player's text.
    row->UpdateData(&noRecord);
    EXPECT_EQ(row->_value->text, "-");
    EXPECT_EQ(row->_name->text, "Kel"); // one part only: the name stays
    EXPECT_EQ(row->displayList, (std::vector<std::string>{"Solo"}));
    // A null entry is accepted and leaves the row away from its place.
    row->UpdateData(nullptr);
    EXPECT_EQ(profile.localPosition(), VSCarUI::GO_AWAY);
}
