/*
 * Runs a car on a square road from a table of timed inputs and checks how its drifts end: by a
 * release, a spin or an automatic release, and what each leaves behind in speed, nitro, flags and
 * button lock. Start builds the road, the car and the listeners and launches the race; Run then
 * steps the engine while the listeners fill the logs and counters the tests compare. Those belong
 * to the fixture and outlive an engine reset, so a test that loops over cases clears the ones it
 * reads.
 */
#include <algorithm>

#include "RaceFixture.h"

using namespace racetest;
using BezierSolution::BezierPoint;
using Dir = BezierPoint::DriftDir;

class DriftTest : public RaceTest {
protected:
    // A car on a 120 square whose points carry the given zones.
    TestCar Start(std::vector<Step> script, RaceContext ctx, PlayMode mode = PlayMode::NormalPlayer,
                  std::vector<std::pair<bool, Dir>> zones = {}) {
        road = MakeSquare(120);
        // Entry i sets point i, so the list must not be longer than the road's points. Points
        // beyond the list keep what MakeSquare gave them.
        for (size_t i = 0; i < zones.size(); ++i) {
            road->endPoints[i]->driftAble = zones[i].first;
            road->endPoints[i]->driftDir = zones[i].second;
        }
        TestCar t = MakeCar("Car", mode, std::move(script));
        // Subscribed before StartRace, so stops raised by the launch are logged too and have to be
        // cleared below.
        tokens.push_back(t.drift->onStopDrift.Subscribe([this](StopType s) { stopLog.push_back(s); }));
        tokens.push_back(t.drift->onShortBoost.Subscribe([this] { ++shortBoosts; }));
        tokens.push_back(t.drift->onSpin.Subscribe([this] { ++spins; }));
        tokens.push_back(t.drift->onAutoRelease.Subscribe([this] { ++autoReleases; }));
        DriftCar* d = t.drift;
        // Samples the out-of-zone time at each event, which lets a test look at the last value
        // before a stop and the one that caused it.
        tokens.push_back(t.drift->onSpinning.Subscribe([this, d] { spinTimes.push_back(d->_spinTime); }));
        if (mode == PlayMode::NormalPlayer) t.car->StartRace(2, road, std::nullopt, ctx);
        else t.car->StartRace(2, road, ReplayLevels{1, 1}, ctx);
        stopLog.clear(); // the launch's own stop, if any
        return t;
    }
    // Frames 0 .. n-1.
    void Run(int n) { drift::Engine::StepFrames(n); }

    BezierSolution::BezierSpline* road = nullptr;
    std::vector<StopType> stopLog;
    std::vector<float> spinTimes;
    int shortBoosts = 0, spins = 0, autoReleases = 0;
    std::vector<drift::Subscription> tokens;
};

TEST_F(DriftTest, PressDuringTheFirstHalfSecondIsIgnored) {
    TestCar early = Start({{29, Press}}, TestContext());
    int enabled = 0;
    auto token = early.drift->onDriftEnable.Subscribe([&] { ++enabled; });
    // Runs well past the half second: the early press is dropped, not kept until drifting is
    // enabled, and the enabling is announced once.
    Run(40);
    EXPECT_FALSE(early.drift->Drift());
    EXPECT_EQ(enabled, 1);
    drift::Engine::Reset();
    TestCar late = Start({{32, Press}}, TestContext());
    // Frames 0 to 32, so the press is handled in the last one.
    Run(33);
    EXPECT_TRUE(late.drift->Drift());
}

TEST_F(DriftTest, OutOfZoneBeyondTheToleranceSpinsOrReleases) {
    struct Case {
        const char* what;
        int raceCount;
        int lvSpeed;
        bool boosting;
        bool expert;
    } cases[] = {
        {"veteran, level 1", 30, 1, false, true},
        {"first race", 0, 1, false, true},
        {"29th race", 28, 1, false, false},
        {"fast car: the 0.15 s floor", 30, 20, false, true},
        {"boosting: 80 %", 30, 1, true, false},
        {"beginner boosting, normal mode", 10, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drift::Engine::Reset();
        stopLog.clear();
        spinTimes.clear();
        spins = autoReleases = shortBoosts = 0;
        RaceContext ctx = TestContext();
        ctx.raceCount = c.raceCount;
        ctx.expertMode = c.expert;
        ctx.maxLevel = 20;
        ctx.ownedCar->lvSpeed = c.lvSpeed;
        ctx.ownedCar->star = 3; // a gauge for the boost
        // The boost comes one frame before the press, so the whole drift runs under the boosting
        // tolerance.
        std::vector<Step> script = c.boosting ? std::vector<Step>{{40, Boost}, {41, Press}} : std::vector<Step>{{40, Press}};
        TestCar t = Start(script, ctx); // no zones anywhere
        // The expected tolerance: 0.3 s, up to 0.1 s more for beginners, less 0.012 s per speed
        // level, at least 0.15 s. Level 1 after 30 races gives 0.288, and 0.2304 while boosting;
        // level 20 would give 0.06 and is raised to 0.15. The comparison is exact, so the float
        // operations must keep this order.
        float m = 0.3f;
        if (c.raceCount < 30) m = m + drift::Mathf::Lerp(0.1f, 0.0f, static_cast<float>(c.raceCount + 1) / 30.0f);
        const float tolerance = std::max(0.15f, m - 0.012f * static_cast<float>(c.lvSpeed));
        EXPECT_EQ(t.drift->_MIN_TIME_FOR_SPIN, tolerance);
        const float inForce = c.boosting ? tolerance * 0.8f : tolerance;
        stopLog.clear();
        // Read inside the stop event, because the lock runs down in the frames that follow. The
        // boost's own Release is skipped, and -1 would mean that no other stop came.
        float lockAtStop = -1;
        auto lock = t.drift->onStopDrift.Subscribe([&](StopType s) {
            if (s != StopType::Release) lockAtStop = t.drift->_restrictInputTime;
        });
        Run(120);
        EXPECT_EQ(lockAtStop, c.expert ? 1.2f : 0.0f); // a spin locks the button, a release does not
        // The boost itself ends with a Release stop (no drift was running).
        ASSERT_EQ(stopLog.size(), c.boosting ? 2u : 1u);
        EXPECT_EQ(stopLog.back(), c.expert ? StopType::Spin : StopType::AutoRelease);
        EXPECT_EQ(spins, c.expert ? 1 : 0);
        EXPECT_EQ(autoReleases, c.expert ? 0 : 1);
        EXPECT_EQ(shortBoosts, 0);
        ASSERT_GE(spinTimes.size(), 2u);
        // The last sample is over the limit and the one before is not, so the stop comes at the
        // first sample beyond it.
        EXPECT_GT(spinTimes.back(), inForce); // strictly beyond
        EXPECT_LE(spinTimes[spinTimes.size() - 2], inForce);
        EXPECT_EQ(HasFlag(t.car->carState(), CarState::Spin), c.expert);
    }
}

TEST_F(DriftTest, ZoneOfTheOtherDirectionCountsAsOutside) {
    // The car starts a left drift at point 0 and reaches point 1 about a second later.
    for (Dir second : {Dir::Left, Dir::Right}) {
        SCOPED_TRACE(static_cast<int>(second));
        drift::Engine::Reset();
        stopLog.clear();
        spinTimes.clear();
        RaceContext ctx = TestContext();
        ctx.expertMode = true;
        // Every point allows drifting, so the direction at point 1 is the only difference between
        // the two runs. The release at frame 160 is reached only if that zone matches.
        TestCar t = Start({{35, Press}, {160, Release}}, ctx, PlayMode::NormalPlayer,
                          {{true, Dir::Left}, {true, second}, {true, Dir::Left}, {true, Dir::Left}});
        Run(161);
        ASSERT_EQ(stopLog.size(), 1u);
        EXPECT_EQ(stopLog[0], second == Dir::Left ? StopType::Release : StopType::Spin);
        // The direction is settled when the drift begins; entering a zone of the other direction
        // does not switch it.
        EXPECT_EQ(t.drift->_curDir, Dir::Left);
    }
}

TEST_F(DriftTest, SpinSlowsTheCarInUnscaledTimeAndLocksTheButton) {
    RaceContext ctx = TestContext();
    ctx.expertMode = true;
    TestCar t = Start({{40, Press}}, ctx);
    int spinFrame = -1, frame = 0;
    auto token = t.drift->onSpin.Subscribe([&] { spinFrame = frame; });
    // The counter rises after the step, so the listener stores the index of the running frame and
    // the loop ends right after the spin frame. The cap of 120 keeps a missing spin from looping
    // forever.
    while (spinFrame < 0 && frame < 120) {
        drift::Engine::StepFrame();
        ++frame;
    }
    ASSERT_GE(spinFrame, 0);
    EXPECT_EQ(t.drift->_restrictInputTime, 1.2f);
    const float top = t.car->_topSelfSpeed;
    const float before = t.car->_accelSpeed;
    const float nitro = t.boost->_curNitro;
    // The spin frame's own gain came after the stop; the bonus commits it.
    const float leftover = t.boost->_addNitro;
    drift::Time::SetTimeScale(0); // paused: the delays still run
    // Eleven frames fall just short of 0.2 s at 60 frames a second; the twelfth triggers the first
    // slowdown.
    Run(11);
    EXPECT_EQ(t.car->_accelSpeed, before);
    Run(1); // 0.2 s after the spin
    // Three quarters of the current speed, but no less than three quarters of _topSelfSpeed.
    const float first = std::max(0.75f * top, 0.75f * before);
    EXPECT_EQ(t.car->_accelSpeed, first);
    Run(17);
    EXPECT_EQ(t.boost->_curNitro, nitro);
    Run(1); // 0.5 s after the spin
    // The second cut works on the speed already cut. A car spinning at exactly its top speed drops
    // to 0.75 of it, then to 0.5, because the floor beats half of 0.75.
    EXPECT_EQ(t.car->_accelSpeed, std::max(0.5f * top, 0.5f * first));
    EXPECT_EQ(t.boost->_curNitro, nitro + leftover + 150.0f);
    EXPECT_EQ(t.drift->_restrictInputTime, 1.2f); // game time stands still
    // Game time has to run again, or the 300 frames below would prove nothing about the flag
    // lasting.
    drift::Time::SetTimeScale(1);
    Run(300);
    EXPECT_TRUE(HasFlag(t.car->carState(), CarState::Spin)); // stays until the next race
    t.car->StartRace(2, road, std::nullopt, ctx);
    EXPECT_FALSE(HasFlag(t.car->carState(), CarState::Spin));
}

TEST_F(DriftTest, ShortBoostOnlyAfterALongEnoughRelease) {
    struct Case {
        const char* what;
        std::vector<Step> script;
        std::vector<std::pair<bool, Dir>> zones;
        bool expert;
        int shortBoosts;
    } cases[] = {
        {"released after 0.4 s", {{40, Press}, {64, Release}}, {}, false, 0},
        {"released after 0.6 s", {{40, Press}, {76, Release}}, {}, false, 1},
        // A second in the zone of point 0, then out: the stop earns nothing.
        {"spin after a long drift", {{35, Press}}, {{true, Dir::Left}}, true, 0},
        {"automatic release after a long drift", {{35, Press}}, {{true, Dir::Left}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drift::Engine::Reset();
        shortBoosts = 0;
        RaceContext ctx = TestContext();
        ctx.expertMode = c.expert;
        TestCar t = Start(c.script, ctx, PlayMode::NormalPlayer, c.zones);
        // Zones everywhere for the plain releases, so that they are not cut short.
        if (c.zones.empty()) SetZones(road, true, Dir::Left);
        stopLog.clear();
        Run(200);
        // One stop per case: the later scripted release or the end of the zone must not add a
        // second.
        ASSERT_EQ(stopLog.size(), 1u);
        EXPECT_EQ(shortBoosts, c.shortBoosts);
        // The short boost may have run out by now, so the flag is compared with the time that
        // remains, not expected to be set.
        EXPECT_EQ(HasFlag(t.car->carState(), CarState::BoostingShort), c.shortBoosts > 0 && t.car->_remainBoostTimeShort > 0);
    }
}

TEST_F(DriftTest, ReplaysSpinAndReleaseOnlyWhenRecorded) {
    // Both modes must give the same log, since the mode decides between spin and release only for
    // the player.
    for (bool expert : {true, false}) {
        SCOPED_TRACE(expert);
        drift::Engine::Reset();
        stopLog.clear();
        RaceContext ctx = TestContext();
        ctx.expertMode = expert;
        // Out of every zone for 2 s: a recorded car would have spun or released long ago.
        Start({{40, Press}, {160, Spin360}, {200, Press}, {260, AutoRelease}}, ctx, PlayMode::ReplayCompetitor);
        Run(159);
        EXPECT_TRUE(stopLog.empty());
        // Frames 159 and 160, the second being the recorded spin.
        Run(2);
        EXPECT_EQ(stopLog, std::vector<StopType>{StopType::Spin});
        // The spin locks the button for 1.2 s, or 72 frames, so until about frame 232. The release
        // at 260 is logged although no drift is running.
        Run(150); // the press at 200 falls in the spin's lock; the release still comes
        EXPECT_EQ(stopLog, (std::vector<StopType>{StopType::Spin, StopType::AutoRelease}));
    }
}

TEST_F(DriftTest, ReplayReleaseGlidesToTheRecordedPosition) {
    TestCar t = Start({{40, Press}, {100, Release, 0.2f}}, TestContext(), PlayMode::ReplayCompetitor);
    SetZones(road, true, Dir::Left);
    Run(101);
    // Taken right after the release frame: the distance still to be made up to the recorded
    // position. It must end at exactly 0, not just near it.
    const float gap = t.car->_progressReplay;
    EXPECT_GT(gap, 0.0f);
    Run(600);
    EXPECT_EQ(t.car->_progressReplay, 0.0f);
    // A replay spends no nitro of its own: its boosts are forced.
    EXPECT_EQ(t.car->_lvCharge, 0.0f);
    EXPECT_EQ(t.car->_lvTank, 0.0f);
}

TEST_F(DriftTest, RestartBeginsFromTheStateOfAFreshRace) {
    const std::vector<Step> script = {{40, Press}, {90, Boost}, {150, Release}, {200, Press}};
    RaceContext ctx = TestContext();
    ctx.ownedCar->star = 3;
    TestCar a = Start(script, ctx);
    SetZones(road, true, Dir::Left);
    Run(230); // mid drift, mid boost
    // Without a drift running here, the restart would have nothing left over to clear and the
    // comparison would prove little.
    ASSERT_TRUE(a.drift->Drift());
    a.car->FinishRace();
    a.car->StartRace(2, road, std::nullopt, ctx);
    // Built only now, so both cars start on the same frame and on the same road with the same
    // zones.
    TestCar b = MakeCar("Fresh", PlayMode::NormalPlayer, script);
    b.car->StartRace(2, road, std::nullopt, ctx);
    for (int f = 0; f < 400; ++f) {
        StateDigest da, db;
        da.AddCar(a);
        db.AddCar(b);
        // Compared before the step, so frame 0 checks the state StartRace itself leaves, and a
        // failure names the first frame that differs.
        ASSERT_EQ(da.Value(), db.Value()) << "frame " << f;
        drift::Engine::StepFrame();
    }
}

TEST_F(DriftTest, DespawnedCarHearsNoMoreDriftEvents) {
    TestCar t = Start({}, TestContext());
    EXPECT_EQ(t.drift->onBoost.Count(), 1u);
    t.object->SetActive(false);
    EXPECT_EQ(t.drift->onBoost.Count(), 0u);
    EXPECT_EQ(t.drift->onStopDrift.Count(), 1u); // only this test's listener
    t.object->SetActive(true);
    // Back to one listener, not two: reactivating subscribes again without doubling.
    EXPECT_EQ(t.drift->onBoost.Count(), 1u);
}
