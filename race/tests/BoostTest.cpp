#include "RaceFixture.h"

using namespace racetest;
using BezierSolution::BezierPoint;

class BoostTest : public RaceTest {
protected:
    // The player's car on a square that is one left-hand drift zone.
    TestCar Start(std::vector<Step> script, int stars = 1, bool turbo = false) {
        road = MakeSquare(120);
        SetZones(road, true, BezierPoint::DriftDir::Left);
        TestCar t = MakeCar("Player", PlayMode::NormalPlayer, std::move(script));
        RaceContext ctx = TestContext();
        ctx.ownedCar->star = stars;
        ctx.startBoost = turbo;
        stops = t.drift->onStopDrift.Subscribe([this](StopType s) { stopLog.push_back(s); });
        fires = t.car->onFireBoost.Subscribe([this](bool super) { fired.push_back(super); });
        bonus = t.boost->onNitroAddNitifyEvent.Subscribe([this](bool isBonus, float amount) {
            if (isBonus) bonuses.push_back(amount);
        });
        t.car->StartRace(2, road, std::nullopt, ctx);
        return t;
    }
    int Missions(const TestCar& t, MissionCar::MissionType type) const {
        return t.mission->missionData.GetDate(static_cast<int>(type));
    }

    BezierSolution::BezierSpline* road = nullptr;
    std::vector<StopType> stopLog;
    std::vector<bool> fired;
    std::vector<float> bonuses;
    drift::Subscription stops, fires, bonus;
};

TEST_F(BoostTest, BoostDuringTheStartShortBoostIsSuper) {
    TestCar t = Start({{5, Boost}}, 3);
    EXPECT_EQ(t.boost->_curNitro, 1000.0f); // a 3-star car starts with one gauge
    EXPECT_TRUE(HasFlag(t.car->carState(), CarState::BoostingShort));
    drift::Engine::StepFrames(6);
    EXPECT_TRUE(HasFlag(t.car->carState(), CarState::SuperBoost | CarState::Boosting));
    EXPECT_EQ(t.car->_curBoostSpeed, 30.0f + 3.0f);
    EXPECT_EQ(t.car->_remainBoostTimeShort, 0.0f);
    EXPECT_EQ(t.boost->_curNitro, 0.0f);
    EXPECT_EQ(fired, std::vector<bool>{true});
    EXPECT_EQ(Missions(t, MissionCar::MissionType::SuperBoost), 1);
    EXPECT_EQ(Missions(t, MissionCar::MissionType::InstanceBoost), 1); // the start's short boost
    // A boost ends with both flags cleared, 1.5 s later.
    drift::Engine::StepFrames(91);
    EXPECT_FALSE(HasFlag(t.car->carState(), CarState::SuperBoost | CarState::Boosting));
    EXPECT_FALSE(t.mission->_stateBoosting);
}

TEST_F(BoostTest, ASpinOutDuringASuperBoostGainsAtThePlainRateThatFrame) {
    // Super boost from the start's short boost, then a drift with no zone that an
    // expert spins out of while the boost still runs.
    road = MakeSquare(120);
    TestCar t = MakeCar("Player", PlayMode::NormalPlayer, {{5, Boost}, {35, Press}});
    RaceContext ctx = TestContext();
    ctx.ownedCar->star = 3;
    ctx.expertMode = true;
    using DriftType = BoostCar::DriftType;
    std::vector<DriftType> types;
    auto typeLog = t.boost->onDriftTypeNotify.Subscribe([&](DriftType type) { types.push_back(type); });
    bool spun = false;
    auto spin = t.drift->onSpin.Subscribe([&] { spun = true; });
    t.car->StartRace(2, road, std::nullopt, ctx);
    ASSERT_TRUE(drift::Engine::StepUntil([&] { return spun; }, 90));
    ASSERT_TRUE(HasFlag(t.car->carState(), CarState::Spin));
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[types.size() - 2], DriftType::DriftSuper); // the frame before
    // The spin cleared the boost before the gain: out of zone, no boost, no super.
    EXPECT_EQ(types.back(), DriftType::DriftNormal);
    EXPECT_EQ(t.boost->_nitroFactor, t.boost->_nitroPerTime * t.boost->_nitroFactor_in_spin);
    EXPECT_FALSE(HasFlag(t.car->carState(), CarState::SuperBoost));
}

TEST_F(BoostTest, BoostNeedsOneCommittedGauge) {
    TestCar t = Start({{40, Press}, {100, Boost}});
    drift::Engine::StepFrames(90);
    t.boost->_curNitro = 999.0f;
    t.boost->_addNitro = 5000.0f; // gathered by the drift still running: not spendable
    drift::Engine::StepFrames(20);
    EXPECT_FALSE(HasFlag(t.car->carState(), CarState::Boosting));
    EXPECT_TRUE(t.drift->Drift()); // the refused boost did not end the drift
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(t.boost->_curNitro, 999.0f);
}

TEST_F(BoostTest, SecondBoostWhileBoostingIsIgnored) {
    TestCar t = Start({{40, Boost}, {50, Boost}, {60, Boost}}, 3);
    // Enough for more boosts: after the first (and its stop, which fills the
    // tank of level 1 to its 1200) a gauge is still there, so only the
    // Boosting flag keeps the next two from firing.
    t.boost->_curNitro = 2500;
    drift::Engine::StepFrames(70);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(t.boost->_curNitro, 1200.0f);
    EXPECT_EQ(t.mission->_reacingRecord.recordBoost, 1);
    EXPECT_EQ(t.mission->_reacingRecord.recordSuperBoost, 0); // fired after the start's short boost
}

TEST_F(BoostTest, NoShortBoostDuringAFullOne) {
    // Boost at frame 40, drift 0.67 s and release within the 1.5 s boost.
    TestCar t = Start({{40, Boost}, {45, Press}, {85, Release}}, 3);
    int shortBoosts = 0;
    auto token = t.drift->onShortBoost.Subscribe([&] { ++shortBoosts; });
    drift::Engine::StepFrames(90);
    EXPECT_EQ(shortBoosts, 1);
    EXPECT_EQ(t.car->_remainBoostTimeShort, 0.0f);
    EXPECT_FALSE(HasFlag(t.car->carState(), CarState::BoostingShort));
    EXPECT_EQ(Missions(t, MissionCar::MissionType::InstanceBoost), 2); // counted in either case
}

TEST_F(BoostTest, TurboStartSpendsNothing) {
    int startBoosts = 0;
    TestCar t = Start({}, 3, true);
    EXPECT_EQ(stopLog, std::vector<StopType>{StopType::Release}); // the launch calls a stop
    auto token = t.car->onStartBoost.Subscribe([&] { ++startBoosts; });
    EXPECT_TRUE(HasFlag(t.car->carState(), CarState::Boosting | CarState::Starting));
    EXPECT_FALSE(HasFlag(t.car->carState(), CarState::BoostingShort));
    EXPECT_EQ(t.boost->_curNitro, 1000.0f);
    EXPECT_EQ(t.car->_remainBoostTime, 1.5f);
    EXPECT_EQ(Missions(t, MissionCar::MissionType::InstanceBoost), 0);
    EXPECT_EQ(Missions(t, MissionCar::MissionType::Boost), 0);
    drift::Engine::StepFrames(89);
    EXPECT_TRUE(HasFlag(t.car->carState(), CarState::Starting)); // held for 1.5 s
    drift::Engine::StepFrames(2);
    EXPECT_FALSE(HasFlag(t.car->carState(), CarState::Starting | CarState::Boosting));
    EXPECT_EQ(startBoosts, 0); // raised inside StartRace, before anyone could listen here
}

TEST_F(BoostTest, BoostWhileDriftingEndsItAsReleaseAndPaysTheGrade) {
    // Two seconds in the zone gather about 406 nitro: the Great bonus, 350.
    TestCar t = Start({{40, Press}, {160, Boost}}, 3);
    drift::Engine::StepFrames(160); // frames 0 to 159
    ASSERT_TRUE(t.drift->Drift());
    const float gathered = t.boost->_addNitro;
    ASSERT_GT(gathered, 350.0f);
    ASSERT_LT(gathered, 450.0f);
    stopLog.clear();
    drift::Engine::StepFrame();
    EXPECT_EQ(stopLog, std::vector<StopType>{StopType::Release});
    EXPECT_EQ(bonuses, std::vector<float>{350.0f});
    EXPECT_FALSE(t.drift->Drift());
    EXPECT_EQ(t.boost->_curNitro, 0.0f + gathered + 350.0f); // the gauge was spent first
    EXPECT_TRUE(HasFlag(t.car->carState(), CarState::Boosting));
}

TEST_F(BoostTest, BoostWithNoDriftStillReportsARelease) {
    TestCar t = Start({{40, Boost}}, 3);
    stopLog.clear();
    drift::Engine::StepFrames(41);
    EXPECT_EQ(stopLog, std::vector<StopType>{StopType::Release});
    EXPECT_TRUE(bonuses.empty());
    EXPECT_EQ(t.boost->_curNitro, 0.0f);
}
