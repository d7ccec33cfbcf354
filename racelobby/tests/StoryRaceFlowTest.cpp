// The race flow with the lessons installed: a component per track entry below step 8, none
// from step 8 on, and a story race whose step opens no lesson starts at once.
#include <gtest/gtest.h>

#include "race/tests/FlowFixture.h"
#include "race/tests/RaceFlowRig.h"
#include "racelobby/tutorial/TrackTutorialController.h"

using namespace drift;
using Sub = TutorialControllerEx::TutorialSubType;

namespace racetest {
namespace {

class StoryRaceFlowTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        TrackTutorialController::InstallIntoRaceFlow();
    }
    void TearDown() override {
        RaceLessons::Factory = nullptr;
        FlowTest::TearDown();
    }
    // Loads the race at `step`, enters the track, and steps until the race has started.
    bool EnterAt(int step, Sub sub) {
        Reset();
        RaceFlowRig::SeedData();
        PF_PlayerData::PlayerData.tutorial = step;
        PF_PlayerData::PlayerData.tutorialSub(static_cast<int>(sub));
        rig.BuildScene();
        rig.Frame(clock, 3);
        GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::EnterTrack);
        return rig.FrameUntil(clock, [&] { return rig.controller->_inRacing; }, 400);
    }
    RaceFlowRig rig;
};

TEST_F(StoryRaceFlowTest, LessonsComeBelowStepEightAndNeverHoldARaceWithoutALesson) {
    // Step 8 and on: no lesson object, the race starts normally.
    ASSERT_TRUE(EnterAt(999, Sub::None));
    EXPECT_EQ(Engine::FindObjectOfType<TrackTutorialController>(), nullptr);
    EXPECT_EQ(PF_GamePlay::maxLapCount, 2);

    // Step 3: the lesson object, one lap, the finish check armed, the countdown at once.
    ASSERT_TRUE(EnterAt(3, Sub::RaceLobby_1_3_FirstRacing_Waiting));
    auto* lessons = Engine::FindObjectOfType<TrackTutorialController>();
    ASSERT_NE(lessons, nullptr);
    EXPECT_EQ(lessons->gameObject()->name(), "TrackTutorialController");
    EXPECT_EQ(rig.controller->_trackTutorialController.Get(), lessons);
    EXPECT_EQ(PF_GamePlay::maxLapCount, 1);
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorialSub(), static_cast<int>(Sub::RaceLobby_1_3_FirstRacing_Check));
    EXPECT_TRUE(lessons->_driftCar);

    // A second entry makes a new lesson object.
    GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::EnterTrack);
    rig.Frame(clock);
    EXPECT_NE(rig.controller->_trackTutorialController.Get(), lessons);

    // Step 1 with no lesson rows in the table: the controls lesson's follow-up (the countdown)
    // runs at once, so the race still starts.
    ASSERT_TRUE(EnterAt(1, Sub::RaceLobby_1_1_Controll));
    EXPECT_EQ(PF_GamePlay::maxLapCount, 1000);
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorialSub(), static_cast<int>(Sub::RaceLobby_1_1_Drift1));
}

} // namespace
} // namespace racetest
