// The first two story races end to end, headless, on the fake clock against the real service on
// loopback: a new guest reaches the race lobby's story tab, a scripted player closes each lesson
// with a tap, drifts with the drift key (held, then let go) and boosts with the boost key; step 1
// ends in the lobby with step 2 stored, and the next race on the same pooled car runs its own
// lessons, where the skip leaves for the lobby with step 3.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/dialog/KelDialogManager.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "backend/player/PF_PlayerData.h"
#include "game/GameBoot.h"
#include "platform/backend/testing/BackendWorldTest.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"
#include "platform/input/Input.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIDriver.h"
#include "race/car/BezierCar.h"
#include "race/flow/GamePlayController.h"
#include "racelobby/tutorial/TrackTutorialController.h"
#include "racelobby/tutorial/TutoriaNpcType1Popup.h"
#include "racelobby/tutorial/TutoriaNpcType2Popup.h"
#include "racelobby/tutorial/TutoriaNpcType3Popup.h"
#include "racelobby/tutorial/TutorialSkipButton.h"

using namespace drift;

namespace {

class StoryRaceTest : public BackendWorldTest {
protected:
    void SetUp() override {
        BackendWorldTest::SetUp();
        std::filesystem::create_directories(dir / "device");
        Folders::SetPersistentDataPath(dir / "device");
        Preferences::Reset();
        Canvas::SetScreenSizeOverride({1920, 1080});
        Http::SetReachableOverride(true);
        Localization::SetCurrentLanguage("English");
        AnalyticsRecorder::Shared().Reset();
        GameBoot::RegisterScenes();
    }
    void TearDown() override {
        Input::QueueKeyUp(Input::RaceKey(RaceButton::Drift));
        Http::SetReachableOverride(std::nullopt);
        BackendWorldTest::TearDown();
        Folders::Reset();
        Preferences::Reset();
    }
    // One frame of 1/60 s on the fake clock, after a millisecond of wall time so the service's
    // answers keep pace.
    void Frame() {
        clock.Advance(1.0 / 60.0);
        Engine::StepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames with the scripted player until `done`.
    bool PlayUntil(const std::function<bool()>& done, double seconds = 120) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Player();
            Frame();
        }
        return true;
    }
    static bool Open(const std::string& dialog) {
        KelDialogManager* m = KelDialogManager::Registered();
        if (!m) return false;
        const auto& stack = m->StackPopUp();
        GameObject* go = m->GetDialog(dialog);
        return std::find(stack.begin(), stack.end(), dialog) != stack.end() && go && go->activeInHierarchy();
    }
    static GameObject* Child(const std::string& dialog, const std::string& path) {
        GameObject* go = KelDialogManager::Registered()->GetDialog(dialog);
        Transform* t = go ? go->transform().Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static GamePlayController* Race() {
        GamePlayController* race = Engine::FindObjectOfType<GamePlayController>();
        return race && race->_inRacing ? race : nullptr;
    }
    static bool InLobby() { return SceneManager::GetActiveScene().name == "ScMainLobby"; }

    // The scripted player: taps a lesson every half second until it closes, taps the race
    // lobby's overlay, and in a race holds the drift key for 1.2 s, lets go for 0.6 s, and presses
    // the boost key now and then. With `skip` it presses the skip button once it shows.
    void Player() {
        ++frame;
        if (frame % 30 == 0) {
            for (const char* lesson : {TutoriaNpcType1Popup::DialogName, TutoriaNpcType2Popup::DialogName,
                                       TutoriaNpcType3Popup::DialogName})
                if (Open(lesson)) {
                    if (GameObject* tap = Child(lesson, "TapArea")) UIDriver::Click(tap);
                    return;
                }
            if (Open(TutorialTouchPopup::DialogName)) {
                if (GameObject* tap = Child(TutorialTouchPopup::DialogName, "Tint")) UIDriver::Click(tap);
                return;
            }
        }
        if (skip && Open(TutorialSkipButton::DialogName)) {
            GameObject* button = Child(TutorialSkipButton::DialogName, "Skip");
            if (button && button->activeInHierarchy()) {
                UIDriver::Click(button);
                skip = false;
                return;
            }
        }
        if (!Race()) {
            if (holding) Input::QueueKeyUp(Input::RaceKey(RaceButton::Drift));
            holding = false;
            return;
        }
        const int t = frame % 108;
        if (t == 0 && !holding) {
            Input::QueueKeyDown(Input::RaceKey(RaceButton::Drift));
            holding = true;
        } else if (t == 72 && holding) {
            Input::QueueKeyUp(Input::RaceKey(RaceButton::Drift));
            holding = false;
        }
        if (skip) return;
        if (frame % 45 == 20) {
            Input::QueueKeyDown(Input::RaceKey(RaceButton::Boost));
        } else if (frame % 45 == 23) {
            Input::QueueKeyUp(Input::RaceKey(RaceButton::Boost));
        }
    }
    static int Logged(const std::string& name) {
        int n = 0;
        for (const auto& e : AnalyticsRecorder::Shared().Events()) n += e.name == name;
        return n;
    }

    long frame = 0;
    bool holding = false;
    bool skip = false;
};

} // namespace

TEST_F(StoryRaceTest, ANewGuestPlaysTheFirstTwoStoryRacesFromTheRaceLobby) {
    Preferences::SetString("TermOfUse", "OK");
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(PlayUntil([] {
        GameObject* guest = UIDriver::Find("ButtonGuest");
        return guest && guest->activeInHierarchy() && UIDriver::IsReachable(guest);
    }));
    ASSERT_TRUE(UIDriver::Click("ButtonGuest"));
    ASSERT_TRUE(PlayUntil(InLobby));
    ASSERT_TRUE(PF_PlayerData::isOffLineMode);
    ASSERT_EQ(PF_PlayerData::PlayerData.tutorial, 1);

    // Step 1: the lobby sends the player to the race lobby's story tab, its lesson and overlay
    // lead into the teaching race.
    ASSERT_TRUE(PlayUntil([] { return Race() != nullptr; })) << "the first story race starts";
    Ref<TrackTutorialController> lessons(Engine::FindObjectOfType<TrackTutorialController>());
    ASSERT_TRUE(lessons);
    EXPECT_EQ(PF_GamePlay::maxLapCount, 1000);
    Ref<BezierCar> car = lessons->_bezierCar;
    ASSERT_TRUE(car);
    // Three drifts, three perfect drifts, then the step is done and the race leaves for the lobby.
    ASSERT_TRUE(PlayUntil([] { return PF_PlayerData::PlayerData.tutorial == 2; })) << "step 1 completed";
    EXPECT_EQ(Logged("Qx_tuto_1"), 1);
    EXPECT_EQ(Logged("Qx_tuto_2"), 1);
    EXPECT_EQ(Preferences::GetInt("TutorialMain", 0), 2);
    ASSERT_TRUE(PlayUntil(InLobby)) << "back in the lobby";
    EXPECT_EQ(Engine::FindObjectOfType<TrackTutorialController>(), nullptr) << "the lesson object went with the race";

    // Step 2 on the pooled cars: its own lesson object, none of the last race's.
    skip = true;
    ASSERT_TRUE(PlayUntil([] { return Race() != nullptr; })) << "the second story race starts";
    auto all = Engine::FindObjectsOfType<TrackTutorialController>();
    ASSERT_EQ(all.size(), 1u);
    // The first race's car either went with its scene or drives here again from the pool; only
    // the new lesson object hears the player car.
    if (car) {
        auto cars = Engine::FindObjectsOfType<BezierCar>();
        EXPECT_NE(std::find(cars.begin(), cars.end(), car.Get()), cars.end());
    }
    EXPECT_FALSE(lessons) << "the first race's lesson object is gone";
    EXPECT_EQ(PF_GamePlay::maxLapCount, 1000);
    // The skip completes step 2 without its analytics and leaves for the lobby (the player
    // boosts no more, so the lesson's own goal is not reached first).
    ASSERT_TRUE(PlayUntil([] { return PF_PlayerData::PlayerData.tutorial == 3; })) << "skipped";
    ASSERT_TRUE(PlayUntil(InLobby));
    EXPECT_EQ(Logged("Qx_tuto_3"), 0);
    EXPECT_EQ(Preferences::GetInt("TutorialMain", 0), 3);
}

// The story races that end at the line: steps 3 and 4 (one lap each) and 7 (two laps, then the
// licence lesson); each leaves for the lobby with the step one higher, stored for the guest.
class RacedStoryStepTest : public StoryRaceTest {
protected:
    void PlayFrom(int from, const std::vector<int>& laps) {
        Preferences::SetString("TermOfUse", "OK");
        Preferences::SetInt("TutorialMain", from);
        SceneManager::LoadScene("ScLogin");
        ASSERT_TRUE(PlayUntil([] {
            GameObject* guest = UIDriver::Find("ButtonGuest");
            return guest && guest->activeInHierarchy() && UIDriver::IsReachable(guest);
        }));
        ASSERT_TRUE(UIDriver::Click("ButtonGuest"));
        ASSERT_TRUE(PlayUntil(InLobby));
        ASSERT_EQ(PF_PlayerData::PlayerData.tutorial, from);
        int step = from;
        for (int lapCount : laps) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(PlayUntil([] { return Race() != nullptr; })) << "the story race starts";
            EXPECT_EQ(PF_GamePlay::maxLapCount, lapCount);
            ASSERT_TRUE(PlayUntil([step] { return PF_PlayerData::PlayerData.tutorial == step + 1; }, 180))
                << "the step is completed";
            ++step;
            ASSERT_TRUE(PlayUntil(InLobby)) << "back in the lobby";
            EXPECT_EQ(Preferences::GetInt("TutorialMain", 0), step);
        }
    }
};

TEST_F(RacedStoryStepTest, StepsThreeAndFourEachEndInTheLobbyOneStepHigher) {
    PlayFrom(3, {1, 1});
    EXPECT_EQ(Logged("Qx_tuto_4"), 1);
    EXPECT_EQ(Logged("Qx_tuto_5"), 1);
}

TEST_F(RacedStoryStepTest, StepSevenEndsInTheLobbyAtStepEight) {
    PlayFrom(7, {2});
    EXPECT_EQ(Logged("Qx_tuto_10"), 1);
}
