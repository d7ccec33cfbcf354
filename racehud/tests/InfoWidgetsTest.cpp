// Race info, title, markers, mission lines and beginner hints.
#include <cmath>

#include "HudFixture.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "race/flow/GamePlayController.h"
#include "racehud/MissionWidgets.h"
#include "racehud/RaceInfoWidgets.h"

using namespace hudtest;
using drift::GameObject;
using Mission = QV_MissionData::MissionType;
using State = NewbieDetection::MessageState;

TEST_F(HudTest, RaceInfoWritesTimeAndLapsAndShowsThePauseButtonAfterFiveSeconds) {
    std::vector<PF_GamePlay::GameplayEventTypes> raised;
    auto sub = GamePlayController::OnGameplayEvent.Subscribe(
        [&](PF_GamePlay::GameplayEventTypes t, const std::string&) { raised.push_back(t); });
    Load();
    Enter();
    RaceInfo& info = *hub->_raceInfo;
    EXPECT_EQ(info._textLap->text, "1 / 2");
    player->onLapAndTime.Invoke(1, 0);
    Seconds(0.2);
    EXPECT_EQ(info._textTime->text, "00.00");
    player->onLapAndTime.Invoke(1, 75.5f);
    Seconds(0.2);
    EXPECT_EQ(info._textTime->text, "75.50");
    // Laps 1, 1, 0, 2: one write of "2 / 2" (a repeat of the lap does not rewrite).
    for (int lap : {1, 1, 0, 2}) {
        player->onLapAndTime.Invoke(lap, 76);
        Seconds(0.1);
    }
    EXPECT_EQ(info._textLap->text, "2 / 2");
    info._textLap->text = "written";
    player->onLapAndTime.Invoke(2, 77);
    Seconds(0.2);
    EXPECT_EQ(info._textLap->text, "written");

    // The pause button: 5 s of real time after the entry, whatever the time scale.
    EXPECT_FALSE(info._goPause->activeSelf());
    drift::Time::SetTimeScale(0.25f);
    Seconds(4.3);
    drift::Time::SetTimeScale(1);
    EXPECT_TRUE(info._goPause->activeSelf());
    info.OnClickPause();
    EXPECT_EQ(raised, std::vector<PF_GamePlay::GameplayEventTypes>{PF_GamePlay::GameplayEventTypes::PausePopup});

    // The goal frame sends the start-line crossing 3, but the widget hides in that frame.
    player->onLapAndTime.Invoke(3, 80);
    hub->EndRace();
    Seconds(0.3);
    EXPECT_EQ(info._textLap->text, "written");
    EXPECT_FALSE(info.gameObject()->activeSelf());

    // The lap counter only above tutorial step 7; no pause button in a story race.
    for (auto [tutorial, type, lapShown] : {std::tuple{7, UB_RACE_TYPE::Tournament, false}, std::tuple{8, UB_RACE_TYPE::Tutorial, true}}) {
        PF_PlayerData::PlayerData.tutorial = tutorial;
        PF_GamePlay::RaceType = type;
        info.OnEnterTrack(player->gameObject());
        EXPECT_EQ(info._goLapCount->activeSelf(), lapShown);
        Seconds(5.5);
        EXPECT_EQ(info._goPause->activeSelf(), type != UB_RACE_TYPE::Tutorial);
        info.OnEndRace();
    }
}

TEST_F(HudTest, TheTitleFlashesInAndOutInAboutThreeSeconds) {
    Load();
    TrackTitle& title = *hub->_trackTitle;
    EXPECT_EQ(title._textData->text, drift::Localization::Translate("Track/str_Title_011"));
    EXPECT_FALSE(title._goTextData->activeSelf());
    Seconds(0.75);
    EXPECT_TRUE(title._goTextData->activeSelf());
    Seconds(2.2);
    EXPECT_TRUE(title._goTextData->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(title._goTextData->activeSelf());
    hub->TutorialLoadTrack();
    EXPECT_EQ(title._textData->text, drift::Localization::Translate("Track/str_Title_Tutorial"));
    // Without the track row: no title text.
    DataTable::Instance()->data.trackInfoList.clear();
    title.OnLoadTrack();
    EXPECT_EQ(title._textData->text, "");
}

TEST_F(HudTest, MarkersTakeTheirCarsIconsAndTimers) {
    Load();
    hub->EnterTrack();
    struct Case {
        PlayerIndicator* marker;
        const char* icon;
        drift::Color PlayerIndicator::*color;
    };
    for (Case c : {Case{hub->_indicatorPlayer, "IconPlayerIndicator", &PlayerIndicator::_colorPlayer},
                   Case{hub->_indicatorCompetitor, "IconRivalIndicator", &PlayerIndicator::_colorRival}}) {
        EXPECT_EQ(c.marker->_imageIcon->sprite->name(), c.icon);
        EXPECT_EQ(c.marker->_imageArrow->color, c.marker->*c.color);
        EXPECT_FALSE(c.marker->gameObject()->activeSelf());
    }
    EXPECT_EQ(hub->_indicatorPlayer->_followTrans->FollowObj(), player->gameObject());
    EXPECT_EQ(hub->_indicatorGhost->_followTrans->FollowObj(), nullptr); // no ghost car in the scene
    ASSERT_TRUE(hub->_indicatorPlayer->_followTrans->thisCamera); // the UI camera

    // The player's marker hides 8 s of real time after each showing; an earlier timer is not cancelled.
    hub->ActivateIndicator(PlayerIndicatorType::Player, true);
    hub->ActivateIndicator(PlayerIndicatorType::Competitor, true);
    drift::Time::SetTimeScale(0);
    Seconds(5);
    hub->ActivateIndicator(PlayerIndicatorType::Player, true);
    Seconds(2.95);
    EXPECT_TRUE(hub->_indicatorPlayer->gameObject()->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(hub->_indicatorPlayer->gameObject()->activeSelf());
    EXPECT_TRUE(hub->_indicatorCompetitor->gameObject()->activeSelf());
    drift::Time::SetTimeScale(1);
    hub->EndRace();
    EXPECT_FALSE(hub->_indicatorCompetitor->gameObject()->activeSelf());
}

TEST_F(HudTest, FollowTransMovesTowardTheScreenPoint) {
    Load();
    FollowTrans& follow = *hub->_indicatorCompetitor->_followTrans;
    hub->EnterTrack();
    follow.gameObject()->SetActive(true);
    rival->transform().SetPosition({10, 0, 50});
    const drift::Vector3 goal = follow.followObjectCamera->WorldToScreenPoint(rival->transform().position()) + follow.offset;
    follow.Follow(true);
    EXPECT_EQ(follow.OwnPosition().x, goal.x);
    EXPECT_EQ(follow.OwnPosition().y, goal.y);
    // Smooth: (target − own) × min(1, dt × 3) a frame; z untouched.
    follow.smooth = true;
    follow.offset = {0, 0, 0};
    rival->transform().SetPosition({-30, 0, 80});
    const drift::Vector3 own = follow.OwnPosition();
    const drift::Vector3 target = follow.followObjectCamera->WorldToScreenPoint(rival->transform().position());
    Frame();
    const float k = std::min(1.0f, (1.0f / 60.0f) * 3.0f);
    EXPECT_NEAR(follow.OwnPosition().x, own.x + (target.x - own.x) * k, 0.01f);
    EXPECT_NEAR(follow.OwnPosition().y, own.y + (target.y - own.y) * k, 0.01f);
    EXPECT_EQ(follow.OwnPosition().z, own.z);
    // A followed object that is gone is skipped.
    rival->gameObject()->SetActive(false);
    drift::Engine::Destroy(rival->gameObject());
    Frame(2);
}

TEST_F(HudTest, MissionLinesQueueFourShowOneEverySevenTenthsAndHide) {
    data_MissionInfo boost;
    boost.id = static_cast<int>(Mission::Boost);
    boost.alias = "Mission/str_Boost";
    DataTable::Instance()->data.missionInfoList = {boost};
    Load();
    Enter();
    MissionCar* missions = player->GetComponent<MissionCar>();
    Frame(); // the pump's first look passes an empty queue
    for (int v : {1, 2, 3, 4, 5}) missions->onMissionUpdateEvent.Invoke(Mission::Drift, v * 10);
    MissionHudItem* item = hub->_missionController->_missionItem;
    ASSERT_NE(item, nullptr);
    const std::string format = drift::Localization::Translate("Mission/str_DriftMeters");
    std::vector<int> shown;
    for (int i = 0; i < 5 * 42; ++i) {
        if (shown.empty() || item->_value != shown.back()) shown.push_back(item->_value);
        Frame();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 20, 30, 40, 50}));
    EXPECT_EQ(item->_textData->text, drift::Localization::Format(format, 50));

    // A line hides on the fourth idle pass; so it does after a restart.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        hub->EndRace();
        Enter();
        Frame();
        missions->onMissionUpdateEvent.Invoke(Mission::Boost, 1);
        Seconds(0.7);
        EXPECT_EQ(item->_textData->text, drift::Localization::Translate("Mission/str_Boost"));
        EXPECT_TRUE(item->_goTextData->activeSelf());
        Seconds(1.3);
        EXPECT_TRUE(item->_goTextData->activeSelf());
        Seconds(0.75); // the fourth pass of the idle routine begun with this line, 2 s after it
        EXPECT_FALSE(item->_goTextData->activeSelf());
    }
    // A type without a mission row changes nothing; the next line still comes.
    missions->onMissionUpdateEvent.Invoke(Mission::RaceWin, 1);
    Seconds(0.75);
    EXPECT_EQ(item->_type, Mission::Boost);
    EXPECT_TRUE(hub->_missionController->eventsRequests.empty());
    missions->onMissionUpdateEvent.Invoke(Mission::Drift, 120);
    Seconds(0.75);
    EXPECT_EQ(item->_textData->text, drift::Localization::Format(format, 120));
}

TEST_F(HudTest, BeginnerHints) {
    PF_PlayerData::PlayerData.raceCount = 2;
    Load();
    Enter();
    NewbieDetection& hints = *hub->_newbieDetection;
    auto state = [&] { return hints._messageState; };
    // Nothing in the first 7 s; the idle hint about 4 s later without a drift start.
    Seconds(6.9);
    drift().onStartDrift.Invoke();
    EXPECT_EQ(state(), State::None);
    Seconds(4.0);
    EXPECT_EQ(state(), State::None);
    Seconds(0.6);
    EXPECT_EQ(state(), State::Idle);
    EXPECT_TRUE(hints._goPanelIdle->activeSelf());
    drift().onStartDrift.Invoke();
    EXPECT_EQ(state(), State::None);
    EXPECT_FALSE(hints._goPanelIdle->activeSelf());

    // Empty taps: one nothing, a second within 2 s the idle hint.
    hub->OnClickEmptyBoost();
    EXPECT_EQ(state(), State::None);
    Seconds(1.5);
    hub->OnClickEmptyBoost();
    EXPECT_EQ(state(), State::Idle);
    drift().onStartDrift.Invoke();

    // Spin notices: the second shows the drift zone for 3 s; a short boost between resets.
    drift().onShake360.Invoke();
    drift().onShortBoost.Invoke();
    drift().onShake360.Invoke();
    EXPECT_EQ(state(), State::None);
    drift().onShake360.Invoke();
    EXPECT_EQ(state(), State::DriftZone);
    EXPECT_TRUE(hints._goPanelDriftZone->activeSelf());
    Seconds(2.9);
    EXPECT_EQ(state(), State::DriftZone);
    Seconds(0.2);
    EXPECT_EQ(state(), State::None);

    // A full gauge held unspent: the boost hint about 2.5 s after the last gain; a boost hides it.
    drift().onStartDrift.Invoke();
    tank().onCurNitroUpdateEvent.Invoke(false, 1000);
    Seconds(2.2);
    drift().onStartDrift.Invoke();
    EXPECT_EQ(state(), State::None);
    Seconds(0.6);
    EXPECT_EQ(state(), State::BoostOn);
    EXPECT_TRUE(hints._goPanelBoostInput->activeSelf());
    tank().onCurNitroUpdateEvent.Invoke(true, 0);
    EXPECT_EQ(state(), State::None);
    EXPECT_FALSE(hints._goPanelBoostInput->activeSelf());

    hub->EndRace();
    EXPECT_EQ(tank().onCurNitroUpdateEvent.Count(), 0u);
}

TEST_F(HudTest, MinimapMarkersFollowLapProgressTurnedWithTheMap) {
    Load(90);
    Enter();
    MiniMap& map = *hub->_miniMap;
    ASSERT_TRUE(map._minimapCarPlayer && map._minimapCarCompetitor);
    EXPECT_TRUE(map._minimapCarPlayer->gameObject()->activeSelf());
    EXPECT_EQ(map._minimapCarPlayer->_imageCar->color, map._minimapCarPlayer->_ColorPlayer);
    EXPECT_EQ(map._minimapCarCompetitor->_imageCar->color, map._minimapCarCompetitor->_ColorCompetitor);
    rival->onTrackProgress.Invoke(0.25f);
    const drift::Vector3 p = map._minimapRoad->GetPoint(0.25f);
    const drift::Vector2 at = map._minimapCarCompetitor->gameObject()->rectTransform()->anchoredPosition;
    EXPECT_NEAR(at.x, -p.z, 0.01f); // turned 90° counter-clockwise with the base
    EXPECT_NEAR(at.y, p.x, 0.01f);
    // The road fits the map, and the baked texture shows it.
    EXPECT_LE(std::abs(p.x), 111.0f);
    EXPECT_LE(std::abs(p.z), 111.0f);
    auto* raw = map.rtBase->gameObject()->GetComponent<drift::RawImage>();
    ASSERT_TRUE(raw && raw->texture);
    const int tx = static_cast<int>(std::lround(p.x + 128)), ty = static_cast<int>(std::lround(128 - p.z));
    EXPECT_GT(raw->texture->GetPixel(tx, ty).a, 0.5f);
    EXPECT_EQ(raw->texture->GetPixel(0, 0).a, 0.0f);
    // A marker without a car stays hidden; the end hides both.
    map._minimapCarCompetitor->OnEnterTrack(false, nullptr, map._minimapRoad.Get());
    EXPECT_FALSE(map._minimapCarCompetitor->gameObject()->activeSelf());
    hub->EndRace();
    EXPECT_FALSE(map._minimapCarPlayer->gameObject()->activeSelf());

    // The ghost's marker, given a car, takes its icon and colour.
    PlayerIndicator& ghost = *hub->_indicatorGhost;
    ghost.Init(PlayerIndicatorType::Ghost, rival->gameObject());
    EXPECT_EQ(ghost._imageIcon->sprite->name(), "IconGhostIndicator");
    EXPECT_EQ(ghost._imageArrow->color, ghost._colorGhost);
}
