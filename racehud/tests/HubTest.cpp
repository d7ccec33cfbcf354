// The HUD hub: which widgets a race gets, and where the player car's events go.
#include "HudFixture.h"
#include "platform/ui/Image.h"
#include "race/input/BoostInput.h"
#include "race/input/BoostStartPanel.h"
#include "race/input/DriftInput.h"
#include "racehud/MissionWidgets.h"
#include "racehud/NitroWidgets.h"
#include "racehud/RaceInfoWidgets.h"

using namespace hudtest;
using drift::Engine;

// Checks the HUD hub from loading to destruction: which widgets it creates, where it puts them,
// and how it routes the player car's events to the widgets and the camera. The hub reads player
// data, race type, track row and preferences while loading, so a test sets them before Load. Enter
// then connects the car's events and EndRace disconnects them, and this pair can repeat on the
// same hub. The fixture's camera records the calls and shakes it receives, which lets a test count
// how often a handler ran.
TEST_F(HudTest, WidgetsSpawnOnTheConditionsReadAtLoad) {
    // One row: arrange changes the seeded data before the load, and expect looks at the hub after
    // it.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<bool(UIKVDPanel&)> expect;
    };
    auto set = [](int tutorial, int races, UB_RACE_TYPE type) {
        // The values are captured by copy because the returned function runs later, in the loop,
        // when the parameters no longer exist.
        return [=] {
            PF_PlayerData::PlayerData.tutorial = tutorial;
            PF_PlayerData::PlayerData.raceCount = races;
            PF_GamePlay::RaceType = type;
        };
    };
    const UB_RACE_TYPE T = UB_RACE_TYPE::Tournament, R = UB_RACE_TYPE::Rally, S = UB_RACE_TYPE::Tutorial;
    // Most rows sit on either side of a limit. The pedal needs tutorial 1000, the banner needs
    // more than 30 races, and the hints need at most 6 races, tutorial 1000 and a race type other
    // than the story race.
    const std::vector<Case> cases = {
        {"tutorial 999: no pedal", set(999, 40, T), [](UIKVDPanel& h) { return !h._boostStartPanel && !h.GetTurboStart(); }},
        {"tutorial 1000: pedal", set(1000, 40, T), [](UIKVDPanel& h) { return h._boostStartPanel != nullptr; }},
        {"30 races: no banner", set(1000, 30, T), [](UIKVDPanel& h) { return !h._boostChargeBonusInfo; }},
        {"31 races: banner", set(1000, 31, T), [](UIKVDPanel& h) { return h._boostChargeBonusInfo != nullptr; }},
        {"ranked, 6 races: hints", set(1000, 6, T), [](UIKVDPanel& h) { return h._newbieDetection != nullptr; }},
        {"rally, 6 races: hints", set(1000, 6, R), [](UIKVDPanel& h) { return h._newbieDetection != nullptr; }},
        {"ranked, 7 races: no hints", set(1000, 7, T), [](UIKVDPanel& h) { return !h._newbieDetection; }},
        {"story race: no hints", set(1000, 0, S), [](UIKVDPanel& h) { return !h._newbieDetection; }},
        {"tutorial 999, 0 races: no hints", set(999, 0, T), [](UIKVDPanel& h) { return !h._newbieDetection; }},
        {"rally: no minimap", set(1000, 40, R), [](UIKVDPanel& h) { return !h._miniMap; }},
        {"no track row: no minimap", [] { DataTable::Instance()->data.trackInfoList.clear(); },
         [](UIKVDPanel& h) { return !h._miniMap && h._trackTitle; }},
        {"drift gauge hidden: no short-boost gauge",
         [] {
             auto option = std::make_shared<SystemOption>();
             option->SetHideDriftGauge(true);
             FrameRateSettings::SetCurrent(option);
         },
         [](UIKVDPanel& h) { return !h._shortBoostGaugeNiotify; }},
        {"always", [] {},
         [](UIKVDPanel& h) {
             // With nothing arranged, this row rests on the seeded data, which must keep the track
             // row and a visible drift gauge. Without them the minimap or the short-boost gauge
             // would be missing here.
             return h._driftButton && h._nitroGaugeBar && h._gettingNitroEffect && h._boostButton && h._raceInfo &&
                    h._missionController && h._shortBoostGaugeNiotify && h._trackTitle && h._miniMap && h._indicatorPlayer &&
                    h._indicatorCompetitor && h._indicatorGhost;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the reset clears what the last row changed, Seed writes the defaults,
        // arrange overrides them, and Load reads the result.
        drift::ProcessReset::Run();
        Seed();
        c.arrange();
        Load();
        EXPECT_TRUE(c.expect(*hub));
        // Every step runs without the missing widgets.
        Enter();
        drift().onShake360.Invoke();
        drift().onStartDrift.Invoke();
        hub->OnClickEmptyBoost();
        Frame(2);
        hub->EndRace();
    }
}

TEST_F(HudTest, LayersControlSideAndMinimapTurn) {
    // 0 puts the drift button on the left and boost on the right. 1 swaps them, and so does the
    // larger value 5.
    for (auto [controll, right] : {std::pair{0, false}, std::pair{1, true}, std::pair{5, true}}) {
        SCOPED_TRACE(controll);
        drift::ProcessReset::Run();
        Seed();
        // The side is stored before Load because the buttons are placed from it during loading.
        drift::Preferences::SetInt("Controll", controll);
        Load(30);
        const float driftX = hub->_driftButton->_tButton->rectTransform()->anchoredPosition.x;
        const float boostX = hub->_boostButton->_tButton->rectTransform()->anchoredPosition.x;
        EXPECT_EQ(driftX > 0, right);
        EXPECT_EQ(boostX > 0, !right);
    }
    // The drift button lies beneath the other HUD elements; widgets go to their layers.
    drift::GameObject* hud = Engine::FindWithTag("HUD");
    // The first child is drawn first, so its later siblings cover it. The hub checked from here on
    // is the one from the loop's last pass.
    EXPECT_EQ(hud->transform().children().front(), &hub->_driftButton->transform());
    EXPECT_EQ(hub->_nitroGaugeBar->transform().parent(), &Engine::FindWithTag("DynamicHUD")->transform());
    EXPECT_EQ(hub->_miniMap->transform().parent(), &Engine::FindWithTag("MovingHUD")->transform());
    EXPECT_EQ(hub->_miniMap->gameObject()->name(), "MiniMap_LB_ScKVD_011");
    // The 30 degrees passed to Load come back as the minimap base's turn about z.
    EXPECT_FLOAT_EQ(hub->_miniMap->rtBase->localEulerAngles().z, 30.0f);
    EXPECT_EQ(hub->_indicatorCompetitor->gameObject()->name(), "indicatorCompetitor");
    EXPECT_EQ(hub->_indicatorGhost->gameObject()->name(), "indicatorGhost");

    // A marker type outside the three is ignored.
    Enter();
    hub->ActivateIndicator(static_cast<PlayerIndicatorType>(3), true);
    EXPECT_FALSE(hub->_indicatorGhost->gameObject()->activeSelf());
    EXPECT_TRUE(hub->_indicatorCompetitor->gameObject()->activeSelf());
}

TEST_F(HudTest, AfterThreeRestartsEachEventReachesEachHandlerOnce) {
    PF_PlayerData::PlayerData.raceCount = 3; // with the hints
    Load();
    Enter();
    // The counts after the first Enter are the baseline. A handler left behind by EndRace would
    // raise them with each restart.
    const size_t drifts = drift().onStartDrift.Count(), nitro = tank().onCurNitroUpdateEvent.Count();
    for (int i = 0; i < 3; ++i) {
        Frame();
        hub->EndRace();
        Enter();
    }
    EXPECT_EQ(drift().onStartDrift.Count(), drifts);
    EXPECT_EQ(tank().onCurNitroUpdateEvent.Count(), nitro);
    // Set to 1 first, so that the 4.0 read below can only come from the drift handler restarting
    // the wait.
    hub->_newbieDetection->_remainWaitTimeForIdle = 1;
    drift().onStartDrift.Invoke();
    // One event must give one call; a handler connected twice would give two.
    EXPECT_EQ(camera->Count("DriftEffect"), 1);
    EXPECT_TRUE(hub->_gettingNitroEffect->_goTextEffecxt->activeSelf());
    EXPECT_EQ(hub->_newbieDetection->_remainWaitTimeForIdle, 4.0f);

    // Routing table: which camera call each event makes.
    camera->calls.clear();
    drift().onStopDrift.Invoke(DriftStopType::Release);
    drift().onShortBoost.Invoke();
    tank().onCurNitroUpdateEvent.Invoke(false, 500);
    tank().onCurNitroUpdateEvent.Invoke(true, 500);
    tank().onNitroAddNitifyEvent.Invoke(false, 199.9f);
    // Five events give exactly four camera calls, compared in order, so an extra, missing or
    // swapped call fails.
    EXPECT_EQ(camera->calls, (std::vector<std::string>{"StopDrift", "ShortBoostEffect", "BoostEffect", "DriftEffect"}));
    // The added amount is cut, not rounded: 199.9 shows as 199.
    EXPECT_EQ(hub->_gettingNitroEffect->_curAddValue, 199);

    // The spin shake: magnitude 2, roughness 3, fades 0.5 s, position (3, 1.5, 0), no rotation, one-shot.
    drift().onShake360.Invoke();
    // An assert, because the next line reads element 0 and would go out of range on an empty list.
    ASSERT_EQ(camera->shakes.size(), 1u);
    const drift::CameraShake& shake = *camera->shakes[0];
    EXPECT_EQ(shake.magnitude, 2.0f);
    EXPECT_EQ(shake.roughness, 3.0f);
    EXPECT_EQ(shake.positionInfluence, drift::Vector3(3, 1.5f, 0));
    EXPECT_EQ(shake.rotationInfluence, drift::Vector3(0, 0, 0));
    EXPECT_TRUE(shake.deleteOnInactive);

    // After the end nothing is routed.
    hub->EndRace();
    // Cleared after EndRace, so that only calls caused by the two events below can count.
    camera->calls.clear();
    drift().onStartDrift.Invoke();
    drift().onShake360.Invoke();
    EXPECT_TRUE(camera->calls.empty());

    // Tokens are safe after the car emptied its lists, and on the hub's destruction.
    Enter();
    player->Unload();
    // EndRace must cope with handlers that the car has already dropped, and the next Enter must be
    // able to connect again.
    hub->EndRace();
    Enter();
    drift::Engine::Destroy(hub->gameObject());
    // The frame gives the destruction time to take effect before the event is raised. The list was
    // not cleared since the last check, so the two Enter calls must have left it empty too.
    Frame();
    drift().onStartDrift.Invoke();
    EXPECT_TRUE(camera->calls.empty());
}

TEST_F(HudTest, AnEmptyBoostTapCountsOnlyDuringTheRace) {
    // Three races are within the limit of 6, so the hints widget exists.
    PF_PlayerData::PlayerData.raceCount = 3;
    Load();
    // EnterTrack and StartRace are called separately here, to tap in the gap between them.
    hub->EnterTrack();
    NewbieDetection* hints = hub->_newbieDetection;
    ASSERT_NE(hints, nullptr);
    hub->OnClickEmptyBoost(); // before the start
    EXPECT_EQ(hints->_remainWaitTimeForEmptyBoost, 0.0f);
    hub->StartRace();
    hub->OnClickEmptyBoost();
    // The tap starts a 2 s wait. No frame runs in this test, so the value cannot have counted
    // down.
    EXPECT_EQ(hints->_remainWaitTimeForEmptyBoost, 2.0f);
    hub->EndRace();
    // The tap during the race left 2.0 here. Without the reset, the last check could not tell an
    // ignored tap from a counted one.
    hints->_remainWaitTimeForEmptyBoost = 0;
    hub->OnClickEmptyBoost(); // after the end
    EXPECT_EQ(hints->_remainWaitTimeForEmptyBoost, 0.0f);
}
