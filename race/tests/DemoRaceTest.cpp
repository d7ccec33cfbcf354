#include "DemoRace.h"
#include "RaceFixture.h"

using namespace racetest;
using MissionType = MissionCar::MissionType;

class DemoRaceTest : public RaceTest {};

// One to three cars, two laps round the demo track from the input tables.
TEST_F(DemoRaceTest, TwoLapsFromAScriptedTable) {
    std::optional<RaceGoal> alone;
    for (int cars = 1; cars <= 3; ++cars) {
        SCOPED_TRACE(cars);
        drift::Engine::Reset();
        DemoRace race;
        race.Start(cars, true);
        ASSERT_NE(race.track, nullptr);
        race.RunToGoal([](uint64_t) {});
        ASSERT_TRUE(race.goal.has_value());
        const RaceGoal& goal = *race.goal;
        const CarEvents& player = *race.events[0];

        // The goal: the recording clock, its leaderboard value, the counters and the record.
        EXPECT_EQ(race.cars[0].car->_lapCount, 2.0f);
        EXPECT_EQ(player.laps, 3); // the start-line crossing right after the start, then two laps
        // A float sum of 6,000 frame times: close to the frame count, not equal to it.
        EXPECT_NEAR(goal.totalTime, race.goalFrame / 60.0f, 0.02f);
        EXPECT_EQ(goal.record, KelConstants::GetLeaderBoardValue(goal.totalTime));
        EXPECT_EQ(goal.racingRecord.recordTime, KelConstants::GetRecordTime(goal.record));
        EXPECT_EQ(goal.lvSpeed, 4);
        EXPECT_EQ(goal.lvAccel, 3);
        const MissionCar::MissionData& counts = goal.missionData;
        EXPECT_EQ(counts.GetDate(static_cast<int>(MissionType::Boost)), goal.racingRecord.recordBoost);
        EXPECT_EQ(counts.GetDate(static_cast<int>(MissionType::SuperBoost)), goal.racingRecord.recordSuperBoost);
        EXPECT_EQ(counts.GetDate(static_cast<int>(MissionType::Drift)), goal.racingRecord.recordDriftDistance);
        EXPECT_EQ(counts.GetDate(static_cast<int>(MissionType::DynamicDrift)), goal.racingRecord.recordDriftMiss);
        EXPECT_EQ(counts.GetDate(static_cast<int>(MissionType::RaceFinish)), 1);
        EXPECT_GT(goal.racingRecord.recordBoost, 2);
        EXPECT_GE(goal.racingRecord.recordSuperBoost, 2);
        EXPECT_GT(goal.racingRecord.recordDriftDistance, 500);
        EXPECT_GT(goal.racingRecord.recordChargeBoost, 1000);
        EXPECT_GT(goal.racingRecord.recordDriftMiss, 0);
        EXPECT_GT(counts.GetDate(static_cast<int>(MissionType::PerfectDrift)), 0);
        EXPECT_GT(counts.GetDate(static_cast<int>(MissionType::InstanceBoost)), 0);

        // The player's events: turbo start, drifts, spins, every kind of boost, nitro bonuses.
        EXPECT_EQ(player.startBoosts, 1);
        EXPECT_GT(player.drifts, 8);
        EXPECT_GE(player.spins, 2);
        EXPECT_GT(player.shortBoosts, 3);
        EXPECT_EQ(player.fullBoosts, 1 + goal.racingRecord.recordBoost); // the turbo start is a full boost too
        EXPECT_GE(player.superBoosts, 2);
        EXPECT_GT(player.gradeBonuses, 3);
        EXPECT_EQ(player.maxNitro, 3000.0f); // a full tank of maximum level
        EXPECT_EQ(player.autoReleases, 0);   // expert mode spins instead

        if (cars >= 2) {
            const CarEvents& rival = *race.events[1];
            EXPECT_EQ(rival.autoReleases, 2); // recorded
            EXPECT_EQ(rival.spins, 1);        // recorded; the one after the goal is not reached
            EXPECT_EQ(rival.superBoosts, 2);  // forced boosts, one during the launch short boost
            EXPECT_GE(rival.fullBoosts, 3);
            EXPECT_EQ(rival.laps, 2);
            EXPECT_FALSE(race.cars[1].car->_isResult); // replays have no goal
        }
        if (cars == 3) {
            const CarEvents& ghost = *race.events[2];
            EXPECT_EQ(ghost.drifts, 3);
            EXPECT_EQ(ghost.shortBoosts, 3);
            EXPECT_EQ(ghost.spins + ghost.autoReleases, 0);
        }
        // Cars do not touch each other: the player's race is the same with or without them.
        if (!alone) alone = goal;
        EXPECT_EQ(goal.totalTime, alone->totalTime);
        EXPECT_EQ(goal.racingRecord, alone->racingRecord);
    }
}
