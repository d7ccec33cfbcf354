/*
 * Feeds a MissionCar its race, drift and boost calls by hand, without stepping frames, and checks
 * what it counted. The results are read from the per-mission counts in missionData, the totals in
 * _reacingRecord and the events the fixture collects. StartRace comes first in each test, because
 * its length turns lap positions into metres and because it zeroes the counts of the race before.
 */
#include "RaceFixture.h"

using namespace racetest;
using MissionType = MissionCar::MissionType;

class CountersTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        mission = drift::GameObject::Create("Car")->AddComponent<MissionCar>();
        token = mission->onMissionUpdateEvent.Subscribe([this](MissionType t, int n) { events.push_back({t, n}); });
    }
    int Count(MissionType t) const { return mission->missionData.GetDate(static_cast<int>(t)); }
    // One drift from `start` to `end` on a lap of `length`.
    void Drift(float length, float start, float end) {
        mission->StartRace(length);
        // Cleared after StartRace, so that events holds only what this drift raises.
        events.clear();
        mission->_driftStartPos = start;
        mission->OnDrift(end);
        mission->OnStopDrift(end);
    }

    MissionCar* mission = nullptr;
    std::vector<std::pair<MissionType, int>> events;
    drift::Subscription token;
};

TEST_F(CountersTest, DriftMetresAreHalfTheDistanceAlongTheSpline) {
    // On a 50 m lap, 0.25 to 0.75 is 25 m of road, halved to 12.5 and rounded to 12; 54 m gives
    // 13.5 and so 14. An end below the start means the car passed the line, so 0.75 to 0.25 is
    // half a lap as well.
    struct Case {
        float length, start, end;
        int metres;         // counted, 0 when the drift does not count
        bool driftEvent;    // above 30 m
    } cases[] = {
        {50, 0.25f, 0.75f, 12, false},  // 12.5: halves to even
        {54, 0.25f, 0.75f, 14, false},  // 13.5
        {50, 0.75f, 0.25f, 12, false},  // across the start line
        {40, 0.25f, 0.75f, 0, false},   // exactly 10 m: not counted
        {100, 0.25f, 0.75f, 25, false}, // counted, but no Drift event at or below 30 m
        {200, 0.25f, 0.75f, 50, true},
        {200, 0.0f, 0.75f, 0, false},   // began exactly at 0: not measured
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " " << c.start << " " << c.end);
        Drift(c.length, c.start, c.end);
        EXPECT_EQ(Count(MissionType::Drift), c.metres);
        EXPECT_EQ(mission->_reacingRecord.recordDriftDistance, c.metres);
        EXPECT_EQ(Count(MissionType::PerfectDrift), c.metres > 0 ? 1 : 0);
        bool driftEvent = false;
        for (auto& [type, n] : events)
            if (type == MissionType::Drift) driftEvent = n == c.metres;
        EXPECT_EQ(driftEvent, c.driftEvent);
        EXPECT_EQ(mission->_driftStartPos, 0.0f);
    }
}

TEST_F(CountersTest, LeavingTheZoneCountsOnceAndSpoilsThePerfectDrift) {
    mission->StartRace(200);
    // Each pass covers 100 m of road and counts 50, so two give 100: a spoilt drift keeps its
    // metres and loses only PerfectDrift. The repeated OnSpining adds nothing.
    for (int drift = 0; drift < 2; ++drift) {
        mission->_driftStartPos = 0.25f;
        mission->OnSpining();
        mission->OnSpining();
        mission->OnStopDrift(0.75f);
    }
    EXPECT_EQ(Count(MissionType::DynamicDrift), 2);
    EXPECT_EQ(mission->_reacingRecord.recordDriftMiss, 2);
    EXPECT_EQ(Count(MissionType::PerfectDrift), 0);
    EXPECT_EQ(Count(MissionType::Drift), 100);
}

TEST_F(CountersTest, BoostDriftCountsOncePerDrift) {
    mission->StartRace(200);
    mission->OnBoosting();
    mission->_driftStartPos = 0.1f;
    mission->OnDrift(0.15f); // 5 m: too short to count yet
    EXPECT_EQ(Count(MissionType::BoostDrift), 0);
    // 0.2 of 200 m, halved, is 20 m and past the 10 m limit, so the boost drift counts here and
    // the next call adds none.
    mission->OnDrift(0.3f);
    mission->OnDrift(0.4f);
    EXPECT_EQ(Count(MissionType::BoostDrift), 1);
    mission->OnStopDrift(0.4f); // also clears the boosting mark
    mission->_driftStartPos = 0.5f;
    // 30 m is long enough, so only the cleared mark keeps the count at 1.
    mission->OnDrift(0.8f);
    EXPECT_EQ(Count(MissionType::BoostDrift), 1);
    EXPECT_EQ(Count(MissionType::Boost), 1);
    EXPECT_EQ(mission->_reacingRecord.recordBoost, 1);
}

TEST_F(CountersTest, ChargeStatisticTruncatesEachFramesGain) {
    mission->StartRace(200);
    // Each 3.4 adds 3, which makes 9; truncating the sum of 10.2 would give 10.
    for (int i = 0; i < 3; ++i) mission->OnNitroUpdate(3.4f);
    EXPECT_EQ(mission->_reacingRecord.recordChargeBoost, 9);
    mission->OnSuperBoosting();
    mission->OnInstanceBoosting();
    mission->OnEndRace(71.25f);
    EXPECT_EQ(Count(MissionType::SuperBoost), 1);
    EXPECT_EQ(Count(MissionType::InstanceBoost), 1);
    EXPECT_EQ(Count(MissionType::RaceFinish), 1);
    EXPECT_EQ(mission->_reacingRecord.recordTime, 71.25f);
    EXPECT_EQ(mission->missionData.GetDate(11), 0); // past the end
    mission->StartRace(200);
    EXPECT_EQ(mission->RacingRecord(), RacingReport::RacingRecord{});
    EXPECT_EQ(Count(MissionType::SuperBoost), 0);
}
