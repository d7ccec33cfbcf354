/*
 * Checks how drifting fills the nitro tank and how boosts empty it. Nitro gathered in a drift
 * collects in _addNitro through UpdateDrift; OnStopDrift or OnSpin360 moves it to _curNitro with
 * any bonus, and DoBoost spends only from there. Most tests drive a lone BoostCar and set those
 * fields directly, so StartTank must come first to fix the rate and the tank size. The last test
 * starts a whole car to check the rate it hands to its boost.
 */
#include <cmath>

#include "RaceFixture.h"

using namespace racetest;

class NitroTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        auto* g = drift::GameObject::Create("Car");
        mission = g->AddComponent<MissionCar>();
        boost = g->AddComponent<BoostCar>();
        drift::Engine::StepFrame(); // components start; the frame time is now the fixed step
        // The event also reports ordinary gains, so only those flagged as a bonus are kept.
        bonusToken = boost->onNitroAddNitifyEvent.Subscribe([this](bool isBonus, float amount) {
            if (isBonus) bonuses.push_back(amount);
        });
    }
    // A tank of 10 nitro per second at full rate.
    void StartTank(RaceContext ctx, float tankLevel = 0, float init = 0) { boost->StartRace(ctx, 10, tankLevel, 150, init); }
    // One drifting frame's gain.
    float Gain(bool able, float speed, bool usingBoost, bool superBoost) {
        // Clearing the gathered amount first makes the return value the gain of this one frame,
        // whatever ran before.
        boost->_addNitro = 0;
        boost->UpdateDrift(able, speed, usingBoost, superBoost);
        return boost->_addNitro;
    }

    MissionCar* mission = nullptr;
    BoostCar* boost = nullptr;
    std::vector<float> bonuses;
    drift::Subscription bonusToken;
};

// The bonus is the highest of 200, 350 and 450 that the gathered amount exceeds, so exactly 350
// still earns 200. Ending by a spin or an automatic release earns none, but the gathered nitro is
// committed all the same.
TEST_F(NitroTest, GradeBonusNeedsMoreThanTheThreshold) {
    struct Case {
        float gathered;
        StopType stop;
        float bonus;
    } cases[] = {
        {200, StopType::Release, 0},   {201, StopType::Release, 200}, {350, StopType::Release, 200},
        {351, StopType::Release, 350}, {451, StopType::Release, 450}, {451, StopType::Boost, 450},
        {500, StopType::Spin, 0},      {500, StopType::AutoRelease, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gathered);
        StartTank(TestContext(), 10, 0);
        bonuses.clear();
        boost->_addNitro = c.gathered;
        boost->OnStopDrift(c.stop);
        EXPECT_EQ(boost->_bonusNitro, c.bonus);
        // The largest sum here is 451 + 450 = 901, well inside the tank, so the cap does not hide
        // a wrong bonus.
        EXPECT_EQ(boost->_curNitro, c.gathered + c.bonus);
        EXPECT_EQ(boost->_addNitro, 0.0f);
        EXPECT_EQ(bonuses.size(), c.bonus > 0 ? 1u : 0u);
    }
}

// Each share is a factor on the full gain of 10 / 60 per frame. The zone and boost factors
// multiply: out of the zone in expert mode while super boosting gives 0.35 × 1.7 = 0.595 of it.
TEST_F(NitroTest, GainFollowsZoneSpeedAndBoost) {
    RaceContext normal = TestContext(); // base top speed 50: reduced rate below 25
    RaceContext expert = TestContext();
    expert.expertMode = true;
    StartTank(normal);
    const float full = Gain(true, 40, false, false);
    EXPECT_FLOAT_EQ(full, 10.0f / 60.0f);
    struct Case {
        const char* what;
        bool expertMode, able;
        float speed;
        bool usingBoost, superBoost;
        float share;
    } cases[] = {
        {"in zone", false, true, 40, false, false, 1},
        {"out of zone", false, false, 40, false, false, 0.05f},
        {"out of zone, expert", true, false, 40, false, false, 0.35f},
        {"below half the top speed", false, true, 24.9f, false, false, 0.05f},
        {"boosting", false, true, 40, true, false, 1.5f},
        {"super boosting", false, true, 40, true, true, 1.7f},
        {"out of zone and super", true, false, 40, true, true, 0.35f * 1.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting the tank anew is what applies the case's expert setting, since the context is
        // passed in only there.
        StartTank(c.expertMode ? expert : normal);
        EXPECT_FLOAT_EQ(Gain(c.able, c.speed, c.usingBoost, c.superBoost), full * c.share);
    }
}

TEST_F(NitroTest, GatheredNitroIsSpendableOnlyOnceCommitted) {
    StartTank(TestContext(), 10, 0);
    // Half a unit short of the 1000 that a boost costs. The refused boost must leave the tank as
    // it was, even with 5000 gathered.
    boost->_curNitro = 999.5f;
    boost->_addNitro = 5000;
    EXPECT_FALSE(boost->DoBoost());
    EXPECT_EQ(boost->_curNitro, 999.5f);
    boost->OnStopDrift(StopType::Release);
    EXPECT_EQ(boost->_curNitro, 3000.0f); // a full tank of maximum level holds three gauges
    EXPECT_TRUE(boost->DoBoost());
    EXPECT_EQ(boost->_curNitro, 2000.0f);
}

TEST_F(NitroTest, TankSizeFollowsTheTankLevel) {
    RaceContext ctx = TestContext();
    ctx.maxLevel = 10;
    StartTank(ctx, 5);
    // Half of the maximum level gives 2000, midway between a single gauge and the full three.
    EXPECT_EQ(boost->NITRO_MAX, 2000.0f);
    ctx.maxLevel = 0; // a replay of a car the player does not own: no upper limit, never NaN
    std::vector<float> levels;
    // Subscribed before the tank starts, so levels reported during the start are checked as well.
    auto token = boost->onCurNitroUpdateEvent.Subscribe([&](bool, float level) { levels.push_back(level); });
    StartTank(ctx, 0);
    EXPECT_FALSE(std::isnan(boost->NITRO_MAX));
    // Far beyond a normal tank of 3000. The total must end above 12000, which shows that nothing
    // was cut off.
    boost->_addNitro = 12000;
    boost->UpdateDrift(true, 40, false, false);
    boost->OnStopDrift(StopType::Release);
    boost->OnSpin360();
    EXPECT_TRUE(std::isfinite(boost->_curNitro));
    EXPECT_GT(boost->_curNitro, 12000.0f);
    for (float level : levels) EXPECT_TRUE(std::isfinite(level));
}

TEST_F(NitroTest, SpinBonusCommitsTheDriftAndAddsSpin360) {
    StartTank(TestContext(), 10, 100);
    boost->_addNitro = 40;
    boost->OnSpin360();
    EXPECT_EQ(boost->_curNitro, 100.0f + 40.0f + 150.0f);
    EXPECT_EQ(boost->_addNitro, 0.0f);
}

// Only the value 2 gets the fourfold rate, 4 × 203 = 812; from 3 on the plain 203 applies.
TEST_F(NitroTest, CarRateIsFourTimesWhileTheTutorialRuns) {
    BezierSolution::BezierSpline* road = MakeSquare();
    struct Case {
        int tutorial;
        float factor;
    } cases[] = {{2, 4}, {3, 1}, {1000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial);
        TestCar t = MakeCar("Car" + std::to_string(c.tutorial), PlayMode::NormalPlayer);
        RaceContext ctx = TestContext();
        ctx.tutorial = c.tutorial;
        t.car->StartRace(2, road, std::nullopt, ctx);
        // nitroCharge 200 + (charge level 1 + base 1) × 1.5
        EXPECT_EQ(t.boost->_nitroPerTime, c.factor * 203.0f);
        // Half of the base top speed of 50, the speed below which the gain is reduced.
        EXPECT_EQ(t.boost->_minSpeedForNitro, 25.0f);
    }
}
