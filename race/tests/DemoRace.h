#pragma once
// The reference race: up to three cars (player, rival replay, ghost replay) two
// laps round the demo track from fixed input tables, in expert mode, with a
// turbo start, drifts in both directions, spins, automatic releases, short,
// full and super boosts. Used by the race tests and the race benchmark.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RaceScenario.h"
#include "app/audio/AudioContainer.h"
#include "app/data/DataTable.h"
#include "race/model/CarModelView.h"
#include "race/model/CarModels.h"
#include "race/track/TrackFile.h"

namespace racetest {

// What one car did, counted from its events.
struct CarEvents {
    int drifts = 0, releases = 0, autoReleases = 0, spins = 0, shortBoosts = 0, boostInputs = 0;
    int fullBoosts = 0, superBoosts = 0, startBoosts = 0, gradeBonuses = 0, spinBonuses = 0, laps = 0;
    float maxNitro = 0;
    std::vector<drift::Subscription> subs;

    void Listen(const TestCar& t) {
        subs.push_back(t.drift->onStartDrift.Subscribe([this] { ++drifts; }));
        subs.push_back(t.drift->onStopDrift.Subscribe([this](StopType s) {
            if (s == StopType::Release) ++releases;
        }));
        subs.push_back(t.drift->onAutoRelease.Subscribe([this] { ++autoReleases; }));
        subs.push_back(t.drift->onSpin.Subscribe([this] { ++spins; }));
        subs.push_back(t.drift->onShortBoost.Subscribe([this] { ++shortBoosts; }));
        subs.push_back(t.drift->onBoost.Subscribe([this] { ++boostInputs; }));
        subs.push_back(t.car->onStartBoost.Subscribe([this] { ++startBoosts; }));
        auto last = std::make_shared<CarState>(CarState::None);
        subs.push_back(t.car->onCarStateChange.Subscribe([this, last](CarState s) {
            if (HasFlag(s, CarState::Boosting) && !HasFlag(*last, CarState::Boosting)) ++fullBoosts;
            if (HasFlag(s, CarState::SuperBoost) && !HasFlag(*last, CarState::SuperBoost)) ++superBoosts;
            *last = s;
        }));
        subs.push_back(t.boost->onNitroAddNitifyEvent.Subscribe([this](bool bonus, float) {
            if (bonus) ++gradeBonuses;
        }));
        subs.push_back(t.boost->onCurNitroUpdateEvent.Subscribe([this](bool, float level) {
            if (level > maxNitro) maxNitro = level;
        }));
        auto lastLap = std::make_shared<int>(0);
        BezierCar* car = t.car;
        subs.push_back(t.car->onTrackProgress.Subscribe([this, lastLap, car](float) {
            if (car->_lapCount_Int != *lastLap) {
                *lastLap = car->_lapCount_Int;
                ++laps;
            }
        }));
    }
};

// Player: turbo start; a long left drift released into a short boost and a
// super boost fired during it; a drift begun before the right-hand zone takes
// the wrong direction and spins; right-hand drifts; boosts while drifting.
inline std::vector<Step> DemoPlayerScript() {
    return {
        {100, Press}, {400, Release}, {405, Boost},    // left zone, short boost, super boost during it
        {600, Press},                                  // outside any zone: spins
        {700, Press}, {830, Release},                  // right-hand zone
        {1200, Press}, {1500, Boost},                  // left zone, the boost ends the drift
        {1560, Press}, {2000, Release},                // left zone again
        {2225, Press}, {2330, Release},                // right-hand zone
        {2850, Press}, {3250, Release}, {3260, Boost}, // across the start line, super boost
        {3500, Press}, {3600, Release},                // lap 2
        {4080, Press},                                 // outside any zone: spins
        {4195, Boost},                                 // a boost with no drift running
        {4460, Press}, {5150, Release},
        {5560, Press}, {5680, Release},
        {6110, Press}, {6300, Release}, {6310, Boost},
    };
}

// Rival replay: its recorded releases carry positions, it spins and releases
// automatically only where its recording says so, and its boosts are forced.
inline std::vector<Step> DemoRivalScript() {
    return {
        {5, Boost},                                               // during the launch short boost: super
        {120, Press}, {420, Release, 0.14f},
        {700, Press}, {760, Spin360},
        {820, Press}, {940, Release, 0.3f},
        {1180, Press}, {1400, AutoRelease},
        {1500, Boost},
        {1600, Press}, {2050, Release, 0.63f},
        {2860, Press}, {3300, Release, 1.02f},
        {3520, Press}, {3700, AutoRelease},
        {4090, Press}, {4180, Release, 1.27f},
        {4500, Press}, {5300, Release, 1.6f}, {5310, Boost},
        {6120, Press}, {6400, Spin360},
    };
}

// Ghost replay: a few plain drifts.
inline std::vector<Step> DemoGhostScript() {
    return {
        {150, Press}, {450, Release, 0.145f},
        {1250, Press}, {1900, Release, 0.58f},
        {3600, Press}, {3900, Release, 1.15f},
    };
}

struct DemoRace {
    BezierSolution::BezierSpline* track = nullptr;
    std::vector<TestCar> cars;
    std::vector<std::unique_ptr<CarEvents>> events;
    std::optional<RaceGoal> goal;
    int frame = 0;
    int goalFrame = -1;

    // Builds the track and `carCount` cars (1 to 3) and starts them.
    // With `models` every car shows through the real car view (models, effects,
    // sound on the silent audio output).
    void Start(int carCount, bool presentation, int laps = 2, bool models = false) {
        auto file = TrackFile::LoadTrack("demo");
        if (!file) return;
        track = file->Build();
        if (models) {
            DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_001", "Pebble"}, {"car_002", "Badger"}, {"car_003", "Comet"}};
            CarModels::RegisterTemplates();
            AudioContainer::RegisterTemplate();
        }
        const PlayMode modes[] = {PlayMode::NormalPlayer, PlayMode::ReplayCompetitor, PlayMode::ReplayGhost};
        const char* names[] = {"PlayerCar", "CompetitorCar", "GhostCar"};
        std::vector<ScriptedCarInput::Step> scripts[] = {DemoPlayerScript(), DemoRivalScript(), DemoGhostScript()};
        for (int i = 0; i < carCount && i < 3; ++i) {
            cars.push_back(MakeCar(names[i], modes[i], scripts[i]));
            cars.back().car->presentationEnabled = presentation;
            if (models) {
                CarModelView::Attach(*cars.back().object);
                cars.back().car->InitCar("car_00" + std::to_string(i + 1));
            }
            events.push_back(std::make_unique<CarEvents>());
            events.back()->Listen(cars.back());
        }
        RaceContext ctx = TestContext();
        ctx.expertMode = true;
        ctx.raceCount = 12; // the beginner's wider spin tolerance
        ctx.maxLevel = 10;
        QV_O_CarItem owned;
        owned.carId = "car_001";
        owned.star = 3;
        owned.lvSpeed = 4;
        owned.lvAccel = 3;
        owned.lvCharge = 5;
        owned.lvTank = 10;
        ctx.ownedCar = owned;
        ctx.startBoost = true;
        ctx.onGoal = [this](const RaceGoal& g) {
            goal = g;
            goalFrame = frame;
        };
        cars[0].car->StartRace(laps, track, std::nullopt, ctx);
        RaceContext replay = TestContext();
        replay.expertMode = true;
        replay.raceCount = 12;
        replay.maxLevel = 10;
        for (size_t i = 1; i < cars.size(); ++i)
            cars[i].car->StartRace(laps, track, ReplayLevels{3, 2}, replay);
    }

    void StepFrame() {
        drift::Engine::StepFrame();
        ++frame;
    }

    uint64_t FrameDigest() const {
        StateDigest d;
        for (const TestCar& c : cars) d.AddCar(c);
        return d.Value();
    }

    // Runs to the goal and 60 frames on; feeds every frame's digest to `onFrame`.
    template <class F>
    void RunToGoal(F&& onFrame, int maxFrames = 8000) {
        while (frame < maxFrames && (goalFrame < 0 || frame < goalFrame + 60)) {
            StepFrame();
            onFrame(FrameDigest());
        }
    }
};

} // namespace racetest
