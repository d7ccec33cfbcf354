// The start lights and the pause dialog's switches, frame by frame on a fake
// clock; the race scene's pause key and load volumes.
#include <cmath>
#include <map>
#include <vector>

#include "FlowFixture.h"
#include "RaceFlowRig.h"
#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIDriver.h"
#include "race/car/BoostCar.h"
#include "race/car/DriftCar.h"
#include "race/flow/DriftRaceCamera.h"
#include "racehud/PausePopup.h"
#include "racehud/RaceHudTemplates.h"
#include "racehud/RaceInfoWidgets.h"
#include "racehud/TrafficLightPopup.h"

using namespace drift;
using namespace racetest;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

// Gives the dialog tests a canvas and the HUD templates on the fixture's fake clock, without a
// race scene.
class DialogWorld : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Build();
    }
    void Build() {
        // The screen size is fixed so that the layout does not depend on the machine running the
        // test.
        Canvas::SetScreenSizeOverride({1920, 1080});
        GameObject* canvas = GameObject::CreateUI("Canvas_UI");
        canvas->AddComponent<Canvas>();
        canvas->SetSurviveSceneLoad();
        // The dialog canvas and the templates must both be in place before a test shows its first
        // dialog.
        DialogRegistry::SetupDialogCanvas(*canvas);
        RaceHudTemplates::Register();
    }
    void Frame(int n = 1) {
        for (int k = 0; k < n; ++k) {
            // The clock moves before the step, so the frame sees the new time. Sixty frames are
            // one second of real time, but only half a second of game time at scale 0.5.
            clock.Advance(1.0 / 60.0);
            Engine::StepFrame();
        }
    }
    // Looks in the dialog manager's stack, so it tells whether a dialog counts as open and not
    // whether its object is active.
    static bool Open(const std::string& name) {
        const auto& stack = KelDialogManager::Instance()->StackPopUp();
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    }
    static SystemOption& Settings() { return GameController::Instance()->systemOption(); }
};

// What the countdown did, in seconds of game time after its OnShow.
struct CountdownLog {
    // One entry for each sound heard or lamp lit, in order, so the sizes also show a missing or
    // doubled one.
    std::vector<double> countDown, start, lit;
    // The value -1 means not seen yet; a negative closed also keeps the recording loop going.
    double slideStart = -1, slideIn = -1, closed = -1;
    float yAtShow = 0;
};

// Plays one whole countdown and records it, so that a test can compare the times in one place.
class CountdownTest : public DialogWorld {
protected:
    CountdownLog Run() {
        KelDialogManager::Instance()->DoShowPopup(TrafficLightPopup::DialogName);
        // One frame passes before the popup is looked up, so that the dialog manager can bring it
        // into the scene.
        Frame();
        auto* popup = Engine::FindObjectOfType<TrafficLightPopup>();
        EXPECT_NE(popup, nullptr);
        CountdownLog log;
        if (!popup) return log;
        // A sentinel colour on the first lamp shows the frame of OnShow (it unlights every lamp).
        const Color sentinel(1, 0, 1, 1);
        popup->_lightList[0]->color = sentinel;
        while (popup->_lightList[0]->color == sentinel) Frame();
        // Times are taken from the frame in which OnShow ran and in scaled time, which makes them
        // the same at every time scale.
        const double shown = Time::timeAsDouble();
        RectTransform* rt = popup->_rtContents->rectTransform();
        log.yAtShow = rt->anchoredPosition.y;
        for (size_t i = 0; i < popup->_lightList.size(); ++i)
            EXPECT_EQ(popup->_lightList[i]->color, popup->_colorOffList[i]);
        // Sounds that still play from before, such as those of an earlier use, are in these
        // starting counts and are not logged.
        int countDown = Audio::CountPlaying("CountDown"), start = Audio::CountPlaying("CountDownStart");
        std::vector<bool> lit(popup->_lightList.size(), false);
        // The limit of 720 frames is 12 s of real time, or 6 s of game time at half speed, enough
        // for the 5.1 s countdown. A countdown that never closes ends the loop with closed at -1.
        for (int k = 0; k < 60 * 12 && log.closed < 0; ++k) {
            Frame();
            const double t = Time::timeAsDouble() - shown;
            // Only a rise against the frame before is a new sound; the count falls again as sounds
            // end, so it is stored anew every frame.
            if (Audio::CountPlaying("CountDown") > countDown) log.countDown.push_back(t);
            if (Audio::CountPlaying("CountDownStart") > start) log.start.push_back(t);
            countDown = Audio::CountPlaying("CountDown");
            start = Audio::CountPlaying("CountDownStart");
            for (size_t i = 0; i < lit.size(); ++i)
                if (!lit[i] && popup->_lightList[i]->color == popup->_colorOnList[i]) {
                    // A lamp counts as lit when its tween has reached the full colour, 0.2 s after
                    // its sound. The flag keeps later frames from logging it again.
                    lit[i] = true;
                    log.lit.push_back(t);
                }
            if (log.slideStart < 0 && rt->anchoredPosition.y != TrafficLightPopup::HiddenY) log.slideStart = t;
            // The OutBack ease runs past the shown height and comes back, so the test looks for
            // the exact resting value and not for a crossing.
            if (log.slideIn < 0 && rt->anchoredPosition.y == TrafficLightPopup::ShownY) log.slideIn = t;
            if (!Open(TrafficLightPopup::DialogName)) log.closed = t;
        }
        return log;
    }
};

} // namespace

TEST_F(CountdownTest, SlidesInLightsEachLampASecondApartAndClosesAfterTheStartAlsoOnReuseAndAtHalfSpeed) {
    // The expected times are the same for both scales, which proves that the countdown follows
    // game time and not real time.
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        // The second use checks that lamps, panel position and routine left by the first one do
        // not leak into the next.
        for (int use = 0; use < 2; ++use) {
            Time::SetTimeScale(scale);
            const CountdownLog log = Run();
            // A frame covers less game time at half speed, so the tolerance shrinks with the
            // scale: 0.025 s at 1 and 0.0125 s at 0.5.
            const double tol = 1.5 / 60.0 * scale; // a frame and a half of game time
            EXPECT_EQ(log.yAtShow, TrafficLightPopup::HiddenY);
            EXPECT_NEAR(log.slideStart, 0.5, tol);
            EXPECT_NEAR(log.slideIn, 1.0, tol);
            ASSERT_EQ(log.countDown.size(), 3u);
            ASSERT_EQ(log.lit.size(), 3u);
            for (int k = 0; k < 3; ++k) {
                // The first sound comes after the waits of 0.5 and 0.8 s, and the lamp is fully
                // lit one 0.2 s tween later.
                EXPECT_NEAR(log.countDown[k], 1.3 + k, tol) << k;
                EXPECT_NEAR(log.lit[k], 1.5 + k, tol) << k;
            }
            ASSERT_EQ(log.start.size(), 1u);
            // Three lamps of one second each after 1.3 s give 4.3.
            EXPECT_NEAR(log.start[0], 4.3, tol);
            // After the start sound come waits of 0.3 and 0.2 s and a slide of 0.3 s, so 4.3
            // becomes 5.1.
            EXPECT_NEAR(log.closed, 5.1, tol);
            Frame(4); // the close finishes; the next use is a pooled reuse
        }
    }
}

TEST_F(DialogWorld, PauseSwitchesMuteWithoutStoringRestoreTheLoadVolumeAndContinueStoresThem) {
    // Both volumes are stored here, so that the checks on the preferences below have known values
    // to compare with.
    Settings().SetMusicVolume(0.7f, true);
    Settings().SetSoundVolume(0.8f, true);
    // The dialog is opened with game time at a standstill, as in a paused race, so it must come up
    // without it.
    Time::SetTimeScale(0);
    KelDialogManager::Instance()->DoShowPopup(PausePopup::DialogName, PausePopup::PopupData{0.7f, 0.8f});
    Frame(4);
    auto* popup = Engine::FindObjectOfType<PausePopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->_goTint->activeSelf());
    const std::string on = Localization::Translate("Option/str_On"), off = Localization::Translate("Option/str_Off");
    EXPECT_TRUE(popup->_toggleMusic->isOn());
    EXPECT_EQ(popup->_textMusicState->text, on);

    // Each step names an action and the state expected after it; the label is a pointer to one of
    // the two strings above.
    struct Step {
        const char* what;
        std::function<void()> act;
        float music, sound;
        const std::string* musicLabel;
    };
    // The steps build on each other and must keep their order. After the change to 0.4 the label
    // still says off, because it follows the switch, and switching on brings back the 0.7 handed
    // to the dialog and not the 0.4.
    const std::vector<Step> steps = {
        {"music off", [&] { UIDriver::Click(popup->_toggleMusic->gameObject()); }, 0, 0.8f, &off},
        {"a change meanwhile", [&] { Settings().SetMusicVolume(0.4f, false); }, 0.4f, 0.8f, &off},
        {"music on: the load volume", [&] { UIDriver::Click(popup->_toggleMusic->gameObject()); }, 0.7f, 0.8f, &on},
        {"sound off", [&] { UIDriver::Click(popup->_toggleSFX->gameObject()); }, 0.7f, 0, &on},
        // The handler reads the switch, not the value it is handed.
        {"a stray call", [&] { popup->OnToggleSFX(true); }, 0.7f, 0, &on},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_FLOAT_EQ(AudioManager::Instance()->MusicVolume(), s.music);
        EXPECT_FLOAT_EQ(AudioManager::Instance()->SoundVolume(), s.sound);
        EXPECT_EQ(popup->_textMusicState->text, *s.musicLabel);
        EXPECT_FLOAT_EQ(Preferences::GetFloat("Music"), 0.7f); // nothing stored yet
        EXPECT_FLOAT_EQ(Preferences::GetFloat("Sound"), 0.8f);
    }
    EXPECT_EQ(popup->_textSFXState->text, off);

    // Clicks on the switches may still be playing, so the button's own sound is checked as a rise
    // over this count.
    const int clicks = Audio::CountPlaying("Click");
    UIDriver::Click(popup->_rtButtonContinue.Get());
    EXPECT_GT(Audio::CountPlaying("Click"), clicks);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Music"), 0.7f);
    // Continuing stores what is heard at that moment: the sound switch was left off, so 0 replaces
    // the stored 0.8.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Sound"), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Open(PausePopup::DialogName));

    // Opened again with the music muted: its switch is off, and so it stays.
    Settings().SetMusicVolume(0, false);
    // These frames let the first close finish before the dialog is shown again.
    Frame(4);
    KelDialogManager::Instance()->DoShowPopup(PausePopup::DialogName, PausePopup::PopupData{0.7f, 0.8f});
    Frame(4);
    // The pointer from the first opening is used again, so this also checks that the pooled popup
    // refreshes its switches and labels.
    EXPECT_FALSE(popup->_toggleMusic->isOn());
    EXPECT_EQ(popup->_textMusicState->text, off);
    // Opening the dialog must not bring the volume back by itself; that takes a use of the switch.
    EXPECT_EQ(AudioManager::Instance()->MusicVolume(), 0.0f);
    // The sound is still at 0 from the first part of the test.
    EXPECT_TRUE(popup->_toggleSFX->isOn() == false);
}

// The dialog still opens when its argument has the wrong type, and its volumes keep their default
// of 0.
TEST_F(DialogWorld, AnArgumentOfAnotherTypeIsIgnored) {
    KelDialogManager::Instance()->DoShowPopup(PausePopup::DialogName, std::string("volumes"));
    Frame(4);
    auto* popup = Engine::FindObjectOfType<PausePopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_popupData.preMusic, 0.0f);
    EXPECT_EQ(popup->_popupData.preSound, 0.0f);
}

namespace {

// Prepares templates and race data but leaves BuildScene to the tests, so that they can change
// settings before the scene reads them.
class PauseKeyTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        RaceHudTemplates::Register();
        RaceFlowRig::SeedData();
    }
    RaceFlowRig rig;
};

} // namespace

TEST_F(PauseKeyTest, ThePauseButtonPausesTheRaceWithTheLoadVolumesAndAMutedLoadRestoresTheDefault) {
    SystemOption& settings = GameController::Instance()->systemOption();
    settings.SetMusicVolume(0, false);
    settings.SetSoundVolume(0.5f, false);
    // The volumes are set before this call because the controller takes them over while the scene
    // loads.
    rig.BuildScene();
    rig.Frame(clock, 3);
    // A muted load gives the default as the volume to return to, since a switch that restored 0
    // would have no effect; 0.5 is kept as it is.
    EXPECT_EQ(rig.controller->_volMusic, settings.DEFAULT_VOLUME_MUSIC);
    EXPECT_EQ(rig.controller->_volSound, 0.5f);
    // At half speed the lights come twice as late, the start still 4.6 s of real time after the open.
    Time::SetTimeScale(0.5f);
    GamePlayController::RaiseGameplayEvent(Types::EnterTrack);
    auto* info = Engine::FindObjectOfType<RaceInfo>();
    ASSERT_NE(info, nullptr);
    rig.Frame(clock);
    EXPECT_FALSE(info->_goPause->activeSelf()); // no pause button before the start
    EXPECT_EQ(Time::timeScale(), 0.5f);
    // With the frame before, this makes 275 frames or 4.58 s, just short of the 4.6 s; two more
    // make 277 or 4.62 s, just past it.
    rig.Frame(clock, 274);
    EXPECT_FALSE(rig.controller->_inRacing);
    rig.Frame(clock, 2);
    EXPECT_TRUE(rig.controller->_inRacing);
    auto* lights = Engine::FindObjectOfType<TrafficLightPopup>();
    ASSERT_NE(lights, nullptr);
    EXPECT_NE(lights->_lightList[2]->color, lights->_colorOnList.back()); // 2.3 s of game time: lamp 2 of 3
    // The first lamp reached its full colour at 1.5 s of game time, well before this point.
    EXPECT_EQ(lights->_lightList[0]->color, lights->_colorOnList[0]);
    Time::SetTimeScale(1);

    // The pause button comes 5 s of real time after the entry.
    EXPECT_FALSE(info->_goPause->activeSelf());
    // The count is now 301 frames, or 5.02 s of real time, just past the 5 s at which the button
    // appears.
    rig.Frame(clock, 24);
    ASSERT_TRUE(info->_goPause->activeSelf());
    ASSERT_TRUE(UIDriver::Click(info->_goPause.Get()));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    rig.Frame(clock, 4);
    auto* popup = Engine::FindObjectOfType<PausePopup>();
    ASSERT_TRUE(popup && popup->gameObject()->activeInHierarchy());
    // The dialog gets the controller's volume to return to and not the 0 that is playing, while
    // its switch shows the muted state.
    EXPECT_EQ(popup->_popupData.preMusic, settings.DEFAULT_VOLUME_MUSIC);
    EXPECT_EQ(popup->_popupData.preSound, 0.5f);
    EXPECT_FALSE(popup->_toggleMusic->isOn());
    popup->_toggleMusic->SetIsOn(true);
    EXPECT_EQ(AudioManager::Instance()->MusicVolume(), settings.DEFAULT_VOLUME_MUSIC);
    // The lights froze with the game.
    const Color lamp2 = lights->_lightList[1]->color;
    // Two seconds of running game time would carry the lights past the start flash, where all
    // lamps take the last colour, so an unchanged lamp shows that they stand still.
    rig.Frame(clock, 120);
    EXPECT_EQ(lights->_lightList[1]->color, lamp2);
    popup->OnClickClose();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PauseKeyTest, TheHubRoutesTheCarsEventsToTheRaceCamera) {
    rig.BuildScene();
    rig.Frame(clock, 3);
    // The hub subscribes to the car's events on entering the track, so raising them earlier would
    // reach nobody.
    GamePlayController::RaiseGameplayEvent(Types::EnterTrack);
    DriftRaceCamera* cam = rig.controller->_raceCamera.Get();
    BezierCar* player = rig.controller->_playerCar.Get();
    ASSERT_TRUE(cam && player);
    EXPECT_EQ(cam->Target(), player->gameObject());

    // No frame is stepped between an event and its check, so the camera's values are still exactly
    // those set by the handler.
    player->_driftCar->onStartDrift.Invoke();
    EXPECT_EQ(cam->_remainDriftTime, 0.3f);
    player->_driftCar->onStopDrift.Invoke(DriftStopType{});
    EXPECT_EQ(cam->_remainDriftTime, 0.0f);
    // The stop before has set the time to 0, so the 0.3 can only come from this nitro gain.
    player->_boostCar->onNitroAddNitifyEvent.Invoke(false, 5); // a nitro gain flags a drift again
    EXPECT_EQ(cam->_remainDriftTime, 0.3f);
    player->_driftCar->onShortBoost.Invoke();
    EXPECT_GT(cam->_shortBoostHeight, 9.0f);
    // An update without a boost in use must leave the height at 0; the same amount with the boost
    // in use then raises it.
    player->_boostCar->onCurNitroUpdateEvent.Invoke(false, 10);
    EXPECT_EQ(cam->_boostHeight, 0.0f);
    player->_boostCar->onCurNitroUpdateEvent.Invoke(true, 10);
    EXPECT_GT(cam->_boostHeight, 20.0f);
    player->_driftCar->onShake360.Invoke();
    // The shake is still in the list because no frame has passed in which the camera could remove
    // it.
    ASSERT_EQ(cam->_shakerList.size(), 1u);
    EXPECT_EQ(cam->_shakerList[0]->positionInfluence, (Vector3{3, 1.5f, 0}));
    EXPECT_EQ(cam->_shakerList[0]->rotationInfluence, (Vector3{0, 0, 0}));
}
