// The race flow in a race scene: load, countdown, start, the watcher, the goal,
// the result and a restart. Signed out (the default save path).
#include "FlowFixture.h"
#include "RaceFlowRig.h"
#include "racehud/UIKVDPanel.h"
#include "race/flow/DriftRaceCamera.h"
#include "platform/ui/UIDriver.h"
#include "racehud/RaceHudTemplates.h"
#include "race/input/BoostButton.h"
#include "race/input/BoostInput.h"
#include "race/input/DriftInput.h"
#include "race/recording/InputVCR.h"
#include "backend/gameplay/ServerClock.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

using namespace racetest;
using Types = PF_GamePlay::GameplayEventTypes;

class RaceFlowTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        RaceHudTemplates::Register();
        RaceFlowRig::SeedData();
        rig.BuildScene();
        ASSERT_NE(rig.controller, nullptr);
    }
    RaceFlowRig rig;
};

TEST_F(RaceFlowTest, LoadsAfterTwoFramesAndStartsFourPointSixSecondsOfRealTimeAfterTheCountdown) {
    rig.Frame(clock); // the scene's first frame raises LoadTrack
    EXPECT_FALSE(rig.controller->_isLoadCompleted);
    EXPECT_EQ(rig.CarCount(), 0);
    rig.Frame(clock);
    EXPECT_FALSE(rig.controller->_isLoadCompleted);
    rig.Frame(clock);
    EXPECT_TRUE(rig.controller->_isLoadCompleted);
    EXPECT_EQ(rig.CarCount(), 3);
    ASSERT_TRUE(rig.controller->_trackInfo);
    EXPECT_EQ(rig.controller->_trackInfo->lbKey, "LB_ScKVD_011");

    // At time scale 0 the countdown still runs on real time.
    drift::Time::SetTimeScale(0);
    GamePlayController::RaiseGameplayEvent(Types::EnterTrack);
    EXPECT_FALSE(rig.controller->_competitorCar->gameObject()->activeSelf() == false);
    EXPECT_FALSE(rig.controller->_ghostCar->gameObject()->activeSelf());
    rig.Frame(clock, 275); // 4.583 s
    EXPECT_FALSE(rig.controller->_inRacing);
    rig.Frame(clock, 2);
    EXPECT_TRUE(rig.controller->_inRacing);
    drift::Time::SetTimeScale(1);

    // The watcher's first look comes 2 s of game time after the start; the rival
    // turns see-through in the window only once its lane merge is below 0.5.
    BezierCar* rival = rig.controller->_competitorCar.Get();
    rig.Frame(clock, 118);
    EXPECT_EQ(rig.controller->_raceDistance, 0.0f);
    rig.Frame(clock, 3);
    const float gap = rig.controller->_raceDistance;
    EXPECT_NE(gap, 0.0f);
    ASSERT_TRUE(gap > -1.0f && gap < 1.5f) << gap;
    EXPECT_FALSE(rival->GhostMode()); // _StartLineTime still above 0.5
    rig.Frame(clock, 90);
    EXPECT_LT(rival->_StartLineTime, 0.5f);
    const float g = rig.controller->_raceDistance;
    EXPECT_EQ(rival->GhostMode(), g > -1.0f && g < 1.5f);
}

TEST_F(RaceFlowTest, RunsToTheGoalShowsTheResultAndRestartsOnTheSameCars) {
    rig.Frame(clock, 3);
    GamePlayController::RaiseGameplayEvent(Types::EnterTrack);
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return rig.controller->_inRacing; }, 400));
    BezierCar* player = rig.controller->_playerCar.Get();
    BezierCar* rival = rig.controller->_competitorCar.Get();
    // The player drives without input; the rival replay is faster.
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return rig.ResultDialog() != nullptr; }, 60 * 200));
    auto mine = PF_GamePlay::RecordingDataMine(1);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->displayName, "Tester#KR");
    EXPECT_EQ(mine->carId, "car_001");
    EXPECT_EQ(mine->record, KelConstants::GetLeaderBoardValue(mine->totalTime));
    EXPECT_FALSE(rig.controller->_inRacing);
    EXPECT_FALSE(rig.controller->_racingReport.isWinner);
    // Signed out: the result is worked out and shown, nothing is saved.
    EXPECT_LT(PF_GamePlay::RaceResult_LP_Point, 0);
    EXPECT_EQ(PF_GamePlay::RaceResult, UB_RACE_RESULT::Win_MySelf); // a first run is a personal best
    EXPECT_FALSE(PF_GamePlay::NeedUpdate_LeaderBoard);
    EXPECT_EQ(PF_PlayerData::PlayerData.oldPosition, PF_GameData::GameContents.MaxRank);

    // Again: no new cars, each car event reaches each handler once, and the
    // old result is cleared at the start.
    rig.ResultDialog()->GoRacing();
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return rig.controller->_inRacing; }, 400));
    EXPECT_EQ(rig.controller->_carContainer->transform().childCount(), 3);
    EXPECT_EQ(rig.controller->_playerCar.Get(), player);
    EXPECT_EQ(rig.controller->_competitorCar.Get(), rival);
    EXPECT_EQ(PF_GamePlay::RaceResult, UB_RACE_RESULT::None);
    EXPECT_EQ(PF_GamePlay::RaceResult_LP_Point, 0);
    EXPECT_EQ(player->onStartBoost.Count(), 1u);
    EXPECT_EQ(player->onTrackProgressWithLap.Count(), 1u);
    EXPECT_EQ(rig.controller->_competitorCar->onTrackProgressWithLap.Count(), 1u);
    EXPECT_EQ(player->_driftCar->onSpin.Count(), 2u); // the car and the drift button
}

TEST_F(RaceFlowTest, WithoutARivalTheRivalCarStaysDownAndThePlayerLoses) {
    PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
    rig.Frame(clock, 3);
    GamePlayController::RaiseGameplayEvent(Types::EnterTrack);
    EXPECT_FALSE(rig.controller->_competitorCar->gameObject()->activeSelf());
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return rig.ResultDialog() != nullptr; }, 60 * 200));
    EXPECT_FALSE(rig.controller->_racingReport.isWinner);
}

TEST_F(RaceFlowTest, AnAbsurdRivalRecordingIsNoRival) {
    auto bad = ShippedRival();
    bad->carId = "car_999";
    EXPECT_FALSE(RecordingParser::Check(*bad));
}

TEST_F(RaceFlowTest, ADriftHeldWithOneFingerAndABoostTappedWithAnother) {
    rig.Frame(clock, 3);
    GamePlayController::RaiseGameplayEvent(Types::EnterTrack);
    ASSERT_TRUE(rig.FrameUntil(clock, [&] { return rig.controller->_inRacing; }, 400));
    rig.Frame(clock, 40); // past the start's input lock
    BezierCar* player = rig.controller->_playerCar.Get();
    auto* hub = dynamic_cast<UIKVDPanel*>(rig.controller->_uiPanel.Get());
    ASSERT_NE(hub, nullptr);
    InputVCR* vcr = player->GetComponent<InputVCR>();
    const size_t before = vcr->currentRecording->recordingData->frames.size();
    ASSERT_TRUE(drift::UIDriver::Press(hub->_driftButton->_tButton.Get(), 1));
    rig.Frame(clock);
    EXPECT_TRUE(player->_driftCar->Drift());
    player->_boostCar->SetCurBoost(1000);
    hub->_boostButton->OnUpdateNitro(false, 1000);
    rig.Frame(clock);
    ASSERT_TRUE(drift::UIDriver::Press(hub->_boostButton->_buttonRight->gameObject(), 2));
    EXPECT_TRUE(HasFlag(player->carState(), CarState::Boosting));
    drift::UIDriver::Release(2);
    drift::UIDriver::Release(1);
    rig.Frame(clock);
    const auto& frames = vcr->currentRecording->recordingData->frames;
    ASSERT_EQ(frames.size(), before + 3);
    EXPECT_EQ(frames[before].i, InputVCR::INPUT_PRESS);
    EXPECT_EQ(frames[before + 1].i, InputVCR::INPUT_BOOST);
    EXPECT_EQ(frames[before + 2].i, InputVCR::INPUT_RELEASE);
}

TEST_F(RaceFlowTest, TheDaysCameraAngleFollowsTheBackendDateNotTheDevice) {
    // Device clock on day 1 (index 1 of {30, 60}); the backend says 2 January
    // (day 2, index 0).
    drift::Clock::SetFake(*drift::Calendar::ToTicks(2027, 1, 1, 12));
    ServerClock::Synchronise(*drift::Calendar::ToTicks(2027, 1, 2, 12));
    rig.Frame(clock, 3);
    ASSERT_TRUE(rig.controller->_isLoadCompleted);
    EXPECT_EQ(rig.controller->_raceCamera->angleOffset, 30.0f);
}

TEST_F(RaceFlowTest, AMissingTrackRowOrNoAnglesLoadWithAngleZero) {
    DataTable::Instance()->data.trackInfoList[0].angleList.clear();
    rig.Frame(clock, 3);
    EXPECT_TRUE(rig.controller->_isLoadCompleted);
    EXPECT_EQ(rig.controller->_raceCamera->angleOffset, 0.0f);
    DataTable::Instance()->data.trackInfoList.clear();
    GamePlayController::RaiseGameplayEvent(Types::LoadTrack);
    rig.Frame(clock, 3);
    EXPECT_TRUE(rig.controller->_isLoadCompleted);
    EXPECT_FALSE(rig.controller->_trackInfo);
}
