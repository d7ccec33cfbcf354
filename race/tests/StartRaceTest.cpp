/*
 * Starts cars with StartRace in different play modes and checks the levels and speeds they take,
 * how they behave without a spline, when a rival turns see-through and what reaches the view. A
 * test builds the road and car first, calls StartRace, and then steps the engine frame by frame,
 * so timing is counted in frames at 60 a second. The RaceContext carries the inputs that vary:
 * level cap, stats row and owned car. Tests that loop over cases reset the engine at the top of
 * each pass, so a pass builds its own scene.
 */
#include <cmath>
#include <limits>

#include "DemoRace.h"
#include "RaceFixture.h"
#include "race/car/CarView.h"

using namespace racetest;

class StartRaceTest : public RaceTest {};

TEST_F(StartRaceTest, LevelsSpeedsAndTankFromTheContext) {
    struct Case {
        const char* what;
        PlayMode mode;
        bool statsRow;     // the car has a "CarStats" row (TS 5) or uses the default row
        bool owned;
        int maxLevel;
        int lvSpeed, star; // of the owned car; the replay's recorded levels are (5, 6)
        // In expectTop the factor before 0.5f is the capped speed level plus the row's TS, which
        // counts as 1 with the default row. Level 1 with TS 5 gives 6, so 0.95 * (50 + 3) = 50.35;
        // level 15 capped at 10 gives 11.
        float expectSpeedLevel, expectAccelLevel, expectTop, expectNitro;
    } cases[] = {
        {"owned, default row", PlayMode::NormalPlayer, false, true, 10, 1, 1, 1, 1, 0.95f * (50 + 2 * 0.5f), 0},
        {"owned, stats row", PlayMode::NormalPlayer, true, true, 10, 1, 1, 1, 1, 0.95f * (50 + 6 * 0.5f), 0},
        {"levels capped", PlayMode::NormalPlayer, false, true, 10, 15, 1, 10, 1, 0.95f * (50 + 11 * 0.5f), 0},
        {"three stars: one gauge", PlayMode::NormalPlayer, false, true, 10, 1, 3, 1, 1, 0.95f * (50 + 2 * 0.5f), 1000},
        {"not owned: levels 0", PlayMode::NormalPlayer, false, false, 0, 0, 1, 0, 0, 0.95f * (50 + 1 * 0.5f), 0},
        {"replay: recorded levels, capped", PlayMode::ReplayCompetitor, false, true, 3, 0, 1, 3, 3, 0.95f * (50 + 4 * 0.5f), 0},
        {"replay of a car not owned", PlayMode::ReplayGhost, false, false, 0, 0, 1, 0, 0, 0.95f * (50 + 1 * 0.5f), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drift::Engine::Reset();
        BezierSolution::BezierSpline* road = MakeSquare();
        TestCar t = MakeCar("Car", c.mode);
        RaceContext ctx = TestContext();
        ctx.maxLevel = c.maxLevel;
        if (c.statsRow) {
            QV_CarStats row;
            row.TS = 5;
            ctx.carStats = row;
        } else {
            ctx.carStats.reset();
        }
        // Clearing the optional is how a car that is not owned is expressed; the levels and stars
        // then have no source.
        if (c.owned) {
            ctx.ownedCar->lvSpeed = c.lvSpeed;
            ctx.ownedCar->star = c.star;
        } else {
            ctx.ownedCar.reset();
        }
        // The recorded levels are passed in every row, but only the replay modes use them: a
        // player's car keeps its owned levels, and a replay capped at 3 turns (5, 6) into (3, 3).
        t.car->StartRace(2, road, ReplayLevels{5, 6}, ctx);
        EXPECT_EQ(t.car->_lvSpeed, c.expectSpeedLevel);
        EXPECT_EQ(t.car->_lvAccel, c.expectAccelLevel);
        EXPECT_FLOAT_EQ(t.car->_topSelfSpeed, c.expectTop);
        EXPECT_EQ(t.car->_accelSpeed, 0.8f * t.car->_topSelfSpeed);
        // The car starts just short of the spline's end, so it crosses t = 1 soon after the start.
        EXPECT_EQ(t.car->_progress, 0.99f);
        EXPECT_EQ(t.boost->_curNitro, c.expectNitro);
        EXPECT_EQ(t.car->centerOutForce, c.mode == PlayMode::NormalPlayer ? 7.0f : 3.0f);
        // A replayed car takes its input from the recording and gets no charge or tank level; the
        // player's input is recorded instead.
        if (c.mode != PlayMode::NormalPlayer) {
            EXPECT_EQ(t.car->_lvCharge, 0.0f);
            EXPECT_EQ(t.car->_lvTank, 0.0f);
            EXPECT_EQ(t.input->mode(), ScriptedCarInput::Mode::Playback);
        } else {
            EXPECT_EQ(t.input->mode(), ScriptedCarInput::Mode::Record);
            EXPECT_GT(t.mission->_trackLength, 470.0f); // measured once, by the player's car
        }
        // With a level cap of 0 the gauge limit must still be a finite number.
        if (c.maxLevel == 0) {
            EXPECT_EQ(t.boost->NITRO_MAX, std::numeric_limits<float>::max());
        }
        // Two seconds of driving let a NaN or infinity from the zero-level rows spread into the
        // progress, where the next check catches it.
        drift::Engine::StepFrames(120);
        EXPECT_TRUE(std::isfinite(t.car->_progress));
    }
}

TEST_F(StartRaceTest, NoSplineDrivesNowhereWithoutFailing) {
    // The press and the boost are scripted so that input arrives while there is no road to drive
    // on.
    TestCar t = MakeCar("Car", PlayMode::NormalPlayer, {{40, Press}, {60, Boost}});
    t.car->StartRace(2, nullptr, std::nullopt, TestContext());
    drift::Engine::StepFrames(120);
    EXPECT_EQ(t.car->_progress, 0.99f);
    EXPECT_EQ(t.mission->_trackLength, 0.0f);
}

TEST_F(StartRaceTest, LaneMergeTurnsTheRivalSeeThrough) {
    BezierSolution::BezierSpline* road = MakeSquare();
    TestCar rival = MakeCar("Rival", PlayMode::ReplayCompetitor);
    rival.car->StartRace(2, road, ReplayLevels{1, 1}, TestContext());
    rival.car->SetGhostMode(true, true); // during the first 3 s: no effect
    EXPECT_FALSE(rival.car->GhostMode());
    // 239 frames are 3.98 s, just before the merge; the two frames after that pass the 4 s mark.
    // Ghost mode then comes on without another SetGhostMode call.
    drift::Engine::StepFrames(239);
    EXPECT_GT(rival.car->_StartLineTime, 0.0f);
    EXPECT_FALSE(rival.car->GhostMode());
    drift::Engine::StepFrames(2); // 4 s: merged
    EXPECT_EQ(rival.car->_StartLineTime, 0.0f);
    EXPECT_TRUE(rival.car->GhostMode());
}

namespace {
// Counts what a car shows.
class CountingView : public CarView {
public:
    int poses = 0, takeOffs = 0, sounds = 0;
    // Neither of the two yaws accepted below, so a spin that never reached the view cannot pass.
    float lastTargetYaw = -1;
    drift::Vector3 lastPosition;
    void Pose(const CarPresentation& p) override {
        ++poses;
        lastPosition = p.worldPosition;
    }
    void SpinTakeOff(float targetYaw, float) override {
        ++takeOffs;
        lastTargetYaw = targetYaw;
    }
    void PlaySound(const char*) override { ++sounds; }
};
} // namespace

TEST_F(StartRaceTest, ViewIsFedOnlyWhileThePresentationIsOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        drift::Engine::Reset();
        DemoRace race;
        race.Start(1, on);
        CountingView view;
        race.cars[0].car->SetView(&view);
        // 1200 frames are 20 s, long enough to include the scripted spin, and the view must be
        // posed once in each of them.
        for (int f = 0; f < 1200; ++f) race.StepFrame();
        const BezierCar& car = *race.cars[0].car;
        if (on) {
            EXPECT_EQ(view.poses, 1200);
            EXPECT_GE(view.takeOffs, 1); // the scripted spin at frame ~618
            EXPECT_TRUE(view.lastTargetYaw == 0.0f || view.lastTargetYaw == 360.0f);
            EXPECT_GT(view.sounds, 0);
            // Drawn near the spline: lane and drift-zone offsets are a few units.
            drift::Vector3 onLine = race.track->GetPoint(car._progress);
            EXPECT_LT(drift::Vector3::Distance(view.lastPosition, onLine), 15.0f);
        } else {
            // The counters only grow, so a sum of 0 means that none of the three calls was made.
            EXPECT_EQ(view.poses + view.takeOffs + view.sounds, 0);
            EXPECT_EQ(car.presentation.worldPosition, drift::Vector3());
        }
        // The view is declared after the race and so is destroyed before it; detaching it keeps
        // the car from holding a pointer to a dead object.
        race.cars[0].car->SetView(nullptr);
    }
}
