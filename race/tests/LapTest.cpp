/*
 * Drives cars round a square road and checks when a crossing of the line counts as a lap and when
 * the race ends. Each test builds the road, a car and a context, starts the race and steps the
 * engine frame by frame, then reads the car's counters. Two counters matter: _lapCount_Int rises
 * at crossings, while _lapCount holds the laps that count toward the goal. The goal callback
 * stores its result in the fixture, where the tests read it.
 */
#include "RaceFixture.h"

using namespace racetest;

// The goal callback captures this fixture, so goals and goal stay valid for as long as the test
// steps the engine.
class LapTest : public RaceTest {
protected:
    // Starts the player's car on a square; counts goals.
    TestCar Start(float side, int laps) {
        road = MakeSquare(side);
        TestCar t = MakeCar("Player", PlayMode::NormalPlayer);
        RaceContext ctx = TestContext();
        ctx.onGoal = [this](const RaceGoal& g) {
            ++goals;
            goal = g;
        };
        t.car->StartRace(laps, road, std::nullopt, ctx);
        return t;
    }
    BezierSolution::BezierSpline* road = nullptr;
    int goals = 0;
    RaceGoal goal;
};

// The car starts at 0.99 of the track, just before the line, so it crosses almost at once. That
// crossing raises only _lapCount_Int.
TEST_F(LapTest, TheCrossingAfterTheStartIsNoLapAndDropsTheOvershoot) {
    TestCar t = Start(120, 2);
    EXPECT_EQ(t.car->_progress, 0.99f);
    ASSERT_TRUE(drift::Engine::StepUntil([&] { return t.car->_lapCount_Int == 1; }, 60));
    EXPECT_EQ(t.car->_progress, 0.0f);
    EXPECT_EQ(t.car->_lapCount, 0.0f);
    EXPECT_LT(t.car->_lapTime, 0.5f);
}

// A rejected crossing leaves the lap clock running. The first lap ends at about 5 s and is
// refused; the next crossing sees the time of both laps, just over 10 s, and counts as one.
TEST_F(LapTest, ALapUnderTenSecondsDoesNotCount) {
    TestCar t = Start(60, 2); // a lap of 240 units: about 5 s
    ASSERT_TRUE(drift::Engine::StepUntil([&] { return t.car->_lapCount_Int == 2; }, 600));
    EXPECT_LE(t.car->_lapTime, 10.0f);
    EXPECT_EQ(t.car->_lapCount, 0.0f);
    ASSERT_TRUE(drift::Engine::StepUntil([&] { return t.car->_lapCount_Int == 3; }, 600));
    EXPECT_GT(t.car->_lapTime, 10.0f);
    EXPECT_EQ(t.car->_lapCount, 1.0f);
}

TEST_F(LapTest, GoalFiresOnceOnTheLastLap) {
    TestCar t = Start(120, 2);
    std::vector<std::pair<int, float>> lapAndTime;
    auto token = t.car->onLapAndTime.Subscribe([&](int n, float time) { lapAndTime.push_back({n, time}); });
    float topSpeed = t.car->_topSelfSpeed;
    ASSERT_TRUE(drift::Engine::StepUntil([&] { return goals > 0; }, 60 * 60));
    EXPECT_EQ(t.car->_lapCount, 2.0f);
    EXPECT_TRUE(t.car->_isResult);
    EXPECT_EQ(t.car->_topSelfSpeed, topSpeed * 0.5f); // halved after the race's end was raised
    const float lapTime = t.car->_lapTime;
    // One entry arrives per frame of the race clock, so the number of entries serves as a frame
    // count for the time check below.
    const int frames = static_cast<int>(lapAndTime.size());
    EXPECT_EQ(goal.totalTime, t.input->GetRecordTime());
    EXPECT_EQ(goal.record, KelConstants::GetLeaderBoardValue(goal.totalTime));
    EXPECT_EQ(goal.recordTime, KelConstants::GetRecordTime(goal.record));
    EXPECT_EQ(goal.racingRecord.recordTime, goal.recordTime);
    EXPECT_EQ(goal.missionData.GetDate(static_cast<int>(MissionCar::MissionType::RaceFinish)), 1);
    // The clock counts the frames before the goal frame.
    EXPECT_NEAR(goal.totalTime, (frames - 1) / 60.0f, 1e-3f);
    EXPECT_EQ(t.input->mode(), ScriptedCarInput::Mode::Passthru);
    // Ten more seconds of driving would raise a second goal or move the lap clock if the finish
    // did not latch.
    drift::Engine::StepFrames(600);
    EXPECT_EQ(goals, 1);
    EXPECT_EQ(t.car->_lapTime, lapTime); // the race clock stopped
    EXPECT_TRUE(t.car->InRacing());      // the car coasts on behind the line
}

// At 60 frames a second this is one minute, or about twelve laps of 5 s. Only every second
// crossing counts, which leaves a little over five laps.
TEST_F(LapTest, UnreachableLapCountNeverFinishes) {
    TestCar t = Start(60, 1000);
    drift::Engine::StepFrames(60 * 60);
    EXPECT_GT(t.car->_lapCount, 5.0f);
    EXPECT_EQ(goals, 0);
    EXPECT_FALSE(t.car->_isResult);
}

// The lap target is 1 and the rival passes it, yet the callback must stay silent. The progress
// event carries laps and position in one number: one lap and a quarter is reported as 125.
TEST_F(LapTest, ReplayCarsHaveNoGoalAndCountTheirOwnLaps) {
    road = MakeSquare(60);
    TestCar rival = MakeCar("Rival", PlayMode::ReplayCompetitor);
    RaceContext ctx = TestContext();
    ctx.onGoal = [this](const RaceGoal&) { ++goals; };
    std::vector<float> withLap;
    auto token = rival.car->onTrackProgressWithLap.Subscribe([&](int index, float p) {
        EXPECT_EQ(index, 1);
        withLap.push_back(p);
    });
    rival.car->StartRace(1, road, ReplayLevels{1, 1}, ctx);
    drift::Engine::StepFrames(60 * 30);
    EXPECT_GE(rival.car->_lapCount, 1.0f);
    EXPECT_EQ(goals, 0);
    ASSERT_FALSE(withLap.empty());
    EXPECT_EQ(withLap.back(), (rival.car->_progress + rival.car->_lapCount) * 100.0f);
}
