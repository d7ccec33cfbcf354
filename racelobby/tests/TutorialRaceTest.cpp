// The scripted races of the tutorial scene: the touch tutorial's progress table and drift
// handlers, the intro movie's captions and timed rows, the music kept aside by the movie, and
// the earlier lesson set's controller and dialogs.
#include <gtest/gtest.h>

#include <cstring>

#include "app/audio/AudioManager.h"
#include "app/popup/PopupLayout.h"
#include "app/controller/GameController.h"
#include "platform/core/Time.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "race/car/BoostCar.h"
#include "race/car/MissionCar.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/spline/BezierSpline.h"
#include "race/tests/FlowFixture.h"
#include "race/tests/RaceFlowRig.h"
#include "racehud/MissionWidgets.h"
#include "racehud/RaceHudTemplates.h"
#include "racelobby/legacytutorial/LegacyLessonPopups.h"
#include "racelobby/legacytutorial/TutorialController.h"
#include "racelobby/tutorialrace/MoviePlayController.h"
#include "racelobby/tutorialrace/TutorialPlayController.h"
#include "racelobby/tutorialrace/TutorialRacePrompts.h"
#include "racelobby/tutorialrace/TutorialRaceScene.h"

using namespace drift;
using TS = TutorialPlayController::TutorialState;
using MS = MoviePlayController::MovieState;

namespace racetest {
namespace {

class TutorialRaceTest : public FlowTest {
protected:
    void TearDown() override {
        TutorialRaceScene::script = TutorialRaceScene::Script::Touch;
        Time::SetTimeScale(1);
        FlowTest::TearDown();
    }
    template <class Controller>
    Controller* Load(TutorialRaceScene::Script script) {
        RaceFlowRig::SeedData();
        PF_PlayerData::PlayerData.tutorial = 3; // a story step: the lessons must stay off
        TutorialRaceScene::script = script;
        TutorialRaceScene::Register();
        GameObject* canvas = GameObject::CreateUI("Canvas_UI");
        canvas->SetSurviveSceneLoad();
        DialogRegistry::SetupDialogCanvas(*canvas);
        RaceScenes::RegisterTemplates();
        SceneManager::Register("ScKVD_Tutorial", 3,
                               [] { RaceScenes::BuildRaceScene("ScKVD_Tutorial", RaceScenes::tutorialController); });
        SceneManager::LoadScene("ScKVD_Tutorial");
        GameObject::Create("RaisesLoadTrack")->AddComponent<RaisesLoadTrack>();
        rig.Frame(clock, 4);
        auto* c = Engine::FindObjectOfType<Controller>();
        EXPECT_NE(c, nullptr);
        return c;
    }
    bool Open(const char* name) { return KelDialogManager::Instance()->GetDialog(name) != nullptr; }
    RaceFlowRig rig;
};

TEST_F(TutorialRaceTest, TouchLoadSpawnsOnlyThePlayerAndKeepsTheLessonsOff) {
    auto* c = Load<TutorialPlayController>(TutorialRaceScene::Script::Touch);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->useTrackLessons);
    EXPECT_TRUE(c->_isLoadCompleted);
    EXPECT_EQ(rig.CarCount(), 1);
    ASSERT_TRUE(c->_playerCar);
    EXPECT_EQ(c->_playerCar->gameObject()->tag(), "PlayerCar");
    ASSERT_TRUE(c->_raceCamera);
    EXPECT_FLOAT_EQ(c->_raceCamera->distance, 40);
    EXPECT_FLOAT_EQ(c->_raceCamera->height, 65);
    EXPECT_FLOAT_EQ(c->_raceCamera->angleOffset, 45);
    EXPECT_FALSE(PF_GamePlay::RecordingDataGhost());
}

TEST_F(TutorialRaceTest, TouchScriptFollowsTheProgressTable) {
    auto* c = Load<TutorialPlayController>(TutorialRaceScene::Script::Touch);
    ASSERT_TRUE(c);
    c->_inRacing = true;
    c->TakeCarComponents();
    ASSERT_TRUE(c->_boostCar);
    std::vector<std::pair<bool, float>> nitroEvents;
    Subscription nitro = c->_boostCar->onCurNitroUpdateEvent.Subscribe([&](bool a, float v) { nitroEvents.push_back({a, v}); });

    // 3.5: frozen with the drift explanation; its close brings speed 1 and Touch_Start.
    c->CheckProgress(3.0f);
    EXPECT_EQ(c->_tutorialState, TS::Touch_None);
    c->CheckProgress(3.6f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    rig.Frame(clock, 4);
    ASSERT_TRUE(Open(TutorialDriftInformPopup::DialogName));
    auto* inform = Engine::FindObjectOfType<TutorialDriftInformPopup>();
    ASSERT_TRUE(inform);
    inform->OnClickToNext();
    inform->OnClickToNext();
    inform->OnClickToNext(); // Inform03: closes
    rig.Frame(clock, 4);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(c->_tutorialState, TS::Touch_Start);

    struct Row {
        float progress;
        TS state;
        float scale;
    };
    const Row rows[] = {
        {4.6f, TS::Touch_Wait, 0.05f},
        {14.9f, TS::Touch_Wait, 0.05f}, // not above 15 yet
        {15.1f, TS::Touch_Release, 0.005f},
        {17.5f, TS::Touch_Wait2, 0.05f},
    };
    for (const Row& r : rows) {
        c->CheckProgress(r.progress);
        rig.Frame(clock, 4);
        EXPECT_EQ(c->_tutorialState, r.state) << r.progress;
        EXPECT_FLOAT_EQ(Time::timeScale(), r.scale) << r.progress;
    }
    ASSERT_TRUE(c->_tutorialTouchDriftPopup);

    // 39.2 without a boost: the gauge over full, the gauge told full + 1, the boost prompt.
    c->CheckProgress(39.3f);
    EXPECT_EQ(c->_tutorialState, TS::Touch_WaitBoost);
    EXPECT_FLOAT_EQ(c->_boostCar->CurBoost(), 1500);
    ASSERT_EQ(nitroEvents.size(), 1u);
    EXPECT_FALSE(nitroEvents[0].first);
    EXPECT_FLOAT_EQ(nitroEvents[0].second, 1001);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
    rig.Frame(clock, 5);
    ASSERT_TRUE(c->_tutorialUsingBoostPopup);

    // A drift start while waiting for the boost keeps the slow motion; the boost ends it.
    c->OnStartDrift();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
    c->OnBoost();
    EXPECT_EQ(c->_tutorialState, TS::Touch_Boost);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    rig.Frame(clock, 4);
    EXPECT_FALSE(Open(TutorialUsingBoostPopup::DialogName));

    // 85: the closing explanation refills and slows to 0.1; its close brings 1.
    c->CheckProgress(85.1f);
    EXPECT_EQ(c->_tutorialState, TS::Touch_Speech);
    rig.Frame(clock, 5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    auto* line = Engine::FindObjectOfType<TutorialStartLinePopup>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->_state, TutorialStartLinePopup::TutorialState::endInfom01);
    line->OnClickToNext();
    rig.Frame(clock, 4);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    // 93: done whatever the state; the touch-drift dialog stays open.
    c->CheckProgress(93.1f);
    EXPECT_EQ(c->_tutorialState, TS::Touch_Done);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    rig.Frame(clock, 4);
    EXPECT_TRUE(Open(TutorialTouchDriftPopup::DialogName));
}

TEST_F(TutorialRaceTest, TouchBoostBeforeTheGaugeSkipsTheBoostLessonAndHandlersFollowTheState) {
    auto* c = Load<TutorialPlayController>(TutorialRaceScene::Script::Touch);
    ASSERT_TRUE(c);
    c->_inRacing = true;
    c->TakeCarComponents();
    c->OnBoost();
    c->_tutorialState = TS::Touch_Wait2;
    c->CheckProgress(39.3f);
    EXPECT_EQ(c->_tutorialState, TS::Touch_Boost);

    struct Case {
        TS state;
        float expected;
    };
    // A release: too early brings the press prompt back slow; as asked brings speed 1.
    for (const Case& k : {Case{TS::Touch_Wait, 0.05f}, Case{TS::Touch_Release, 1.0f}, Case{TS::Touch_Speech, 0.3f}}) {
        Time::SetTimeScale(0.3f);
        c->_tutorialState = k.state;
        c->OnStopDrift(DriftCar::StopType{});
        EXPECT_FLOAT_EQ(Time::timeScale(), k.expected) << static_cast<int>(k.state);
    }
    // A drift start: speed 1 except while waiting for the boost.
    for (const Case& k : {Case{TS::Touch_Wait, 1.0f}, Case{TS::Touch_WaitBoost, 0.3f}}) {
        Time::SetTimeScale(0.3f);
        c->_tutorialState = k.state;
        c->OnStartDrift();
        EXPECT_FLOAT_EQ(Time::timeScale(), k.expected) << static_cast<int>(k.state);
    }
}

TEST_F(TutorialRaceTest, TouchScriptWaitsWhileFrozen) {
    auto* c = Load<TutorialPlayController>(TutorialRaceScene::Script::Touch);
    ASSERT_TRUE(c);
    c->StartRace();
    rig.Frame(clock, 4);
    ASSERT_TRUE(Open(TutorialStartLinePopup::DialogName));
    auto* line = Engine::FindObjectOfType<TutorialStartLinePopup>();
    ASSERT_TRUE(line);
    for (int i = 0; i < 4; ++i) line->OnClickToNext(); // Inform01 .. Inform04, then closes
    rig.Frame(clock, 4);
    EXPECT_FALSE(Open(TutorialStartLinePopup::DialogName));
    // The script runs now; frozen, it checks nothing even past the rows.
    // The car held still, the progress set by hand.
    ASSERT_TRUE(c->_playerCar);
    c->_playerCar->gameObject()->SetActive(false);
    c->_playerCar->_lapCount_Int = 1; // over the start line
    auto at50 = [&](int frames) {
        c->_trackProgress[0] = 50;
        rig.Frame(clock, frames);
    };
    Time::SetTimeScale(0);
    at50(60);
    EXPECT_EQ(c->_tutorialState, TS::Touch_None);
    EXPECT_FALSE(Open(TutorialDriftInformPopup::DialogName));
    Time::SetTimeScale(1);
    at50(20);
    EXPECT_EQ(c->_tutorialState, TS::Touch_None); // the freeze of 3.5 came at once
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
}

// The lap's drift zones as the race reads them (the point nearest the spline parameter), in
// per cent of the lap: [start, end) of each run of zone points.
std::vector<std::pair<float, float>> ZonesOf(const BezierSolution::BezierSpline& spline) {
    std::vector<std::pair<float, float>> zones;
    bool in = false;
    for (int k = 0; k <= 2000; ++k) {
        const float t = static_cast<float>(k) / 2000.0f;
        const bool zone = spline.GetBezierPoint(t)->driftAble;
        if (zone && !in) zones.push_back({t * 100, 100});
        if (!zone && in) zones.back().second = t * 100;
        in = zone;
    }
    return zones;
}

TEST_F(TutorialRaceTest, TheTrackHasItsZonesWhereTheScriptsAskAndTheFreezeComesBeforeTheFirst) {
    auto* c = Load<TutorialPlayController>(TutorialRaceScene::Script::Touch);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->_path);
    // Both scripts: the press at 4.5 and the release at 15 (checked every 0.2 s, so a little
    // later) in the first; the second press at 17.4 and the gauge at 39.2 in the second; the
    // movie's press at 29.6 and its release caption at 38.7 inside it too.
    const auto zones = ZonesOf(*c->_path.Get());
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_GT(zones[0].first, 3.5f);
    EXPECT_LT(zones[0].first, 4.5f);
    EXPECT_GT(zones[0].second, 15.5f);
    EXPECT_LT(zones[0].second, 16.5f);
    EXPECT_GT(zones[1].first, 16.5f);
    EXPECT_LT(zones[1].first, 17.4f);
    EXPECT_GT(zones[1].second, 39.2f);
    EXPECT_LT(zones[1].second, 40.5f);

    // The real race: the start line's explanation read, the car drives off from behind the
    // line, and the script freezes the game just before the first zone.
    c->StartRace();
    rig.Frame(clock, 4);
    auto* line = Engine::FindObjectOfType<TutorialStartLinePopup>();
    ASSERT_TRUE(line);
    for (int i = 0; i < 4; ++i) line->OnClickToNext();
    // Behind the line the progress reads the end of a lap, past every row: no row may act.
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return c->_trackProgress[0] != 0; }, 30));
    EXPECT_GT(c->_trackProgress[0], 99.0f);
    ASSERT_TRUE(rig.FrameUntil(clock, [] { return Time::timeScale() == 0; }, 60 * 20));
    const float progress = c->_trackProgress[0];
    EXPECT_GT(progress, 3.5f);
    EXPECT_LT(progress, zones[0].first + 1.0f);
    EXPECT_EQ(c->_tutorialState, TS::Touch_None);
    rig.Frame(clock, 4);
    EXPECT_TRUE(Open(TutorialDriftInformPopup::DialogName));
    // Frozen: the car stays where it is.
    rig.Frame(clock, 30);
    EXPECT_FLOAT_EQ(c->_trackProgress[0], progress);
}

TEST_F(TutorialRaceTest, PromptsPopInInRealTimeAndShowTheirTapMarkAfterHalfASecondOfGameTime) {
    auto* c = Load<TutorialPlayController>(TutorialRaceScene::Script::Touch);
    ASSERT_TRUE(c);
    auto scaleOf = [](const Ref<GameObject>& go) { return go->transform().localScale().x; };
    auto widthOf = [](TutorialRacePrompt* p) { return p->_textMessage->preferredWidth() + 120; };

    // The start line from Inform01: the box pops in over 0.2 s of real time with an out-back
    // overshoot, even with the game nearly stopped; the tap mark waits 0.5 s of game time.
    Time::SetTimeScale(0.1f);
    KelDialogManager::Instance()->DoShowPopup(TutorialStartLinePopup::DialogName,
                                              TutorialStartLinePopup::TutorialState::Inform01);
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return Engine::FindObjectOfType<TutorialStartLinePopup>() != nullptr; }, 5));
    auto* line = Engine::FindObjectOfType<TutorialStartLinePopup>();
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return line->_goMessage->activeSelf(); }, 5));
    rig.Frame(clock, 8); // 0.13 s: past the end value on the way back
    EXPECT_GT(scaleOf(line->_rtMessage), 1.0f);
    rig.Frame(clock, 6);
    EXPECT_FLOAT_EQ(scaleOf(line->_rtMessage), 1.0f);
    EXPECT_EQ(line->_textMessage->text, Localization::Translate("Tutorial/str_StartRace1"));
    EXPECT_EQ(PopupLayout::RectOf(line->_rtMessageBG)->sizeDelta, Vector2(widthOf(line), 200));
    EXPECT_FALSE(line->_goMessageTab->activeSelf());
    rig.Frame(clock, 60 * 4); // 4 s real = 0.4 s of game time
    EXPECT_FALSE(line->_goMessageTab->activeSelf());
    rig.Frame(clock, 60 * 2);
    EXPECT_TRUE(line->_goMessageTab->activeSelf());
    Time::SetTimeScale(1);
    // The pages, and the close at Inform04.
    const char* keys[] = {"Tutorial/str_StartRace2", "Tutorial/str_StartRace3", "Tutorial/str_StartRace4"};
    for (const char* key : keys) {
        line->OnClickToNext();
        rig.Frame(clock, 20);
        EXPECT_EQ(line->_textMessage->text, Localization::Translate(key));
    }
    line->OnClickToNext();
    rig.Frame(clock, 4);
    EXPECT_FALSE(Open(TutorialStartLinePopup::DialogName));

    // The drift-zone picture: from (-462, -850) up to y 0 in 0.4 s of real time while frozen.
    Time::SetTimeScale(0);
    KelDialogManager::Instance()->DoShowPopup(TutorialDriftInformPopup::DialogName);
    rig.Frame(clock, 4);
    auto* inform = Engine::FindObjectOfType<TutorialDriftInformPopup>();
    ASSERT_TRUE(inform);
    RectTransform* zone = inform->_rtDriftzone->rectTransform();
    EXPECT_FALSE(inform->_rtDriftzone->activeSelf());
    EXPECT_EQ(zone->anchoredPosition, Vector2(-462, -850));
    inform->OnClickToNext(); // Inform02
    EXPECT_TRUE(inform->_rtDriftzone->activeSelf());
    rig.Frame(clock, 3);
    EXPECT_GT(zone->anchoredPosition.y, -850);
    EXPECT_LT(zone->anchoredPosition.y, -100);
    rig.Frame(clock, 23);
    EXPECT_NEAR(zone->anchoredPosition.y, 0, 0.01);
    EXPECT_FLOAT_EQ(zone->anchoredPosition.x, -462);
    EXPECT_FALSE(inform->_goMessageTab->activeSelf()); // frozen: never
    inform->OnClickToNext();
    inform->OnClickToNext(); // Inform03 closes
    rig.Frame(clock, 4);
    EXPECT_FALSE(Open(TutorialDriftInformPopup::DialogName));

    // The touch-drift box is 250 high.
    Time::SetTimeScale(0.05f);
    KelDialogManager::Instance()->DoShowPopup(TutorialTouchDriftPopup::DialogName);
    rig.Frame(clock, 4);
    auto* touch = Engine::FindObjectOfType<TutorialTouchDriftPopup>();
    ASSERT_TRUE(touch);
    touch->WaitPress(true);
    EXPECT_TRUE(touch->_goArea->activeSelf());
    EXPECT_TRUE(touch->_goDriftZone->activeSelf());
    EXPECT_EQ(touch->_textMessage->text, Localization::Translate("Tutorial/str_PressNHold"));
    EXPECT_EQ(PopupLayout::RectOf(touch->_rtMessageBG)->sizeDelta, Vector2(widthOf(touch), 250));
    touch->WaitPress(false);
    EXPECT_FALSE(touch->_goDriftZone->activeSelf());
    rig.Frame(clock, 8); // 0.1 s of real time out
    EXPECT_FALSE(touch->_goMessage->activeSelf());
    EXPECT_TRUE(touch->_textMessage->text.empty());

    // The boost prompt's gauge highlight: 0.2 s off, 1 s on, in real time at 0.05 speed.
    KelDialogManager::Instance()->DoShowPopup(TutorialUsingBoostPopup::DialogName);
    rig.Frame(clock, 4);
    auto* boost = Engine::FindObjectOfType<TutorialUsingBoostPopup>();
    ASSERT_TRUE(boost);
    boost->WaitBoost(true);
    EXPECT_TRUE(boost->_goHandEffectRight->activeSelf());
    EXPECT_TRUE(boost->_goAreaButton2->activeSelf());
    struct Blink {
        int frame; // since WaitBoost(true), 60 a second of real time
        bool on;
    };
    int at = 0;
    for (Blink b : {Blink{1, false}, Blink{11, false}, Blink{13, true}, Blink{70, true}, Blink{73, false}, Blink{85, true}}) {
        rig.Frame(clock, b.frame - at);
        at = b.frame;
        EXPECT_EQ(boost->_goAreaGauge->activeSelf(), b.on) << b.frame;
    }
    boost->WaitBoost(false);
    rig.Frame(clock, 4);
    EXPECT_FALSE(Open(TutorialUsingBoostPopup::DialogName));
}

TEST_F(TutorialRaceTest, ARankedRaceAfterTheScriptedOneHearsTheCarsNoticesAgain) {
    RaceHudTemplates::Register();
    auto* c = Load<TutorialPlayController>(TutorialRaceScene::Script::Touch);
    ASSERT_TRUE(c);
    c->TakeCarComponents();
    ASSERT_TRUE(c->_missionCar && c->_boostCar);
    EXPECT_EQ(c->_missionCar->onMissionUpdateEvent.Count(), 0u);
    EXPECT_EQ(c->_boostCar->onNitroAddNitifyEvent.Count(), 0u);

    // Back to the lobby, then its next ranked race in its own scene: the HUD subscribes at the
    // track entry.
    SceneManager::Register("ScMainLobby", 5, [] {});
    SceneManager::LoadScene("ScMainLobby");
    rig.Frame(clock, 2);
    RaceFlowRig::SeedData();
    SceneManager::Register("ScKVD_011", 7, [] { RaceScenes::BuildRaceScene("ScKVD_011"); });
    SceneManager::LoadScene("ScKVD_011");
    GameObject::Create("RaisesLoadTrack")->AddComponent<RaisesLoadTrack>();
    rig.Frame(clock, 3);
    rig.controller = Engine::FindObjectOfType<GamePlayController>();
    ASSERT_TRUE(rig.controller);
    GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::EnterTrack);
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return rig.controller->_inRacing; }, 400));
    BezierCar* player = rig.controller->_playerCar.Get();
    ASSERT_TRUE(player && player->_missionCar && player->_boostCar);
    EXPECT_GE(player->_missionCar->onMissionUpdateEvent.Count(), 1u);
    EXPECT_GE(player->_boostCar->onNitroAddNitifyEvent.Count(), 1u);
    auto* missions = Engine::FindObjectOfType<MissionHudController>();
    ASSERT_TRUE(missions);
    player->_missionCar->onMissionUpdateEvent.Invoke(QV_MissionData::MissionType::Drift, 40);
    EXPECT_EQ(missions->eventsRequests.size(), 1u);
}

TEST_F(TutorialRaceTest, MovieCaptionsAreTheProgramTextAsWritten) {
    EXPECT_STREQ(MoviePlayController::Captions[0],
                 "You Don't have to worry about <color=#00ff00ff>Acceleration</color> and <color=#00ff00ff>Seering</color>.");
    EXPECT_STREQ(MoviePlayController::Captions[1], "Charge the boost gage through <color=#00ff00ff>Drifting</color>");
    EXPECT_STREQ(MoviePlayController::Captions[6], "Release the pushed Drift button .");
    EXPECT_STREQ(MoviePlayController::Captions[8], " Ready to use <color=#00ff00ff>Nitro Boost</color>.");
}

TEST_F(TutorialRaceTest, MovieScriptRunsItsRowsInRealTimeAndKeepsTheStoredMusic) {
    Preferences::SetFloat("Music", 0.7f);
    auto* c = Load<MoviePlayController>(TutorialRaceScene::Script::Movie);
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->_raceCamera->distance, 10);
    EXPECT_FLOAT_EQ(c->_raceCamera->height, 80);
    if (AudioManager* audio = AudioManager::Instance()) {
        EXPECT_FLOAT_EQ(audio->MusicVolume(), 0);
    }
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Music"), 0.7f);

    // No object tagged "DriftInput" here: the script still runs.
    c->_inRacing = true;
    c->TakeCarComponents();
    c->_movieState = MS::Movie_Introduce1;
    auto run = [&](float seconds) { rig.Frame(clock, static_cast<int>(seconds * 60 + 0.5f)); };
    c->CheckProgress(28);
    EXPECT_EQ(c->_movieState, MS::Movie_Wait);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
    run(1.45f);
    EXPECT_EQ(c->_movieState, MS::Movie_Introduce2);
    c->CheckProgress(28);
    run(1.45f);
    EXPECT_EQ(c->_movieState, MS::Movie_Introduce3);
    c->CheckProgress(28);
    run(1.15f);
    EXPECT_EQ(c->_movieState, MS::Movie_EnterDrift1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.8f);

    c->CheckProgress(29.7f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.03f);
    run(4.7f);
    EXPECT_EQ(c->_movieState, MS::Movie_EnterDrift2);
    c->CheckProgress(29.7f);
    EXPECT_EQ(c->_movieState, MS::Movie_LeaveDrift1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    c->CheckProgress(38.8f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    run(3.2f);
    EXPECT_EQ(c->_movieState, MS::Movie_BoostReady1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    ASSERT_TRUE(c->_boostCar);
    EXPECT_FLOAT_EQ(c->_boostCar->CurBoost(), 1500);

    c->CheckProgress(39.8f);
    run(1.45f);
    EXPECT_EQ(c->_movieState, MS::Movie_UsingBoost1);
    c->CheckProgress(41.6f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    run(1.65f);
    EXPECT_EQ(c->_movieState, MS::Movie_UsingBoost2);
    c->CheckProgress(41.6f);
    run(1.65f);
    EXPECT_EQ(c->_movieState, MS::Movie_End);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    if (c->_goBoostInput) {
        EXPECT_FALSE(c->_goBoostInput->activeSelf());
    }

    // Leaving the race gives the kept volume back; the stored setting never moved.
    c->RestoreMusic();
    if (AudioManager* audio = AudioManager::Instance()) {
        EXPECT_FLOAT_EQ(audio->MusicVolume(), c->_volMusic);
    }
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Music"), 0.7f);
}

TEST_F(TutorialRaceTest, LegacyControllerOpensNothingAndItsDialogsOpenByName) {
    RaceFlowRig::SeedData();
    GameObject* canvas = GameObject::CreateUI("Canvas_UI");
    DialogRegistry::SetupDialogCanvas(*canvas);
    LegacyLessonPopups::RegisterTemplates();
    TutorialController controller;
    controller.Init();
    PF_PlayerData::PlayerData.tutorial = 4; // FirstRacing would be next
    TutorialController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::EnterLobby);
    rig.Frame(clock, 4);
    EXPECT_TRUE(KelDialogManager::Instance()->IsEmpty());
    controller.Close();

    for (const std::string& name : LegacyLessonPopups::Names()) {
        KelDialogManager::Instance()->DoShowPopup(name);
        rig.Frame(clock, 4);
        EXPECT_TRUE(Open(name.c_str())) << name;
        KelDialogManager::Instance()->CloseAllPopUp();
        rig.Frame(clock, 4);
    }
    // A name with no screen opens nothing, and the stack still works.
    KelDialogManager::Instance()->DoShowPopup("TutorialNoSuchPopup");
    rig.Frame(clock, 4);
    KelDialogManager::Instance()->DoShowPopup("TutorialFirstRacingPopup");
    rig.Frame(clock, 4);
    EXPECT_TRUE(Open("TutorialFirstRacingPopup"));
}

} // namespace
} // namespace racetest
