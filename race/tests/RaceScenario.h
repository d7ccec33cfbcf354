/*
 * Builds a race in code, without a scene or asset files, and reduces its outcome to one number. A
 * test lays out a spline and marks its drift zones, assembles a car that carries its input script,
 * then starts the race itself, since nothing here calls StartRace. After stepping frames it feeds
 * the car to StateDigest, so two runs can be compared by value. The car id and the record version
 * are fixed and have to agree with whatever else a test seeds.
 */
#pragma once
// Shared pieces of the race tests and the race benchmark (no test framework
// here): a small test car's data, a square spline, cars with scripted
// inputs and the per-frame state digest.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/util/KelConstants.h"
#include "platform/core/Core.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/car/DriftCar.h"
#include "race/car/MissionCar.h"
#include "race/car/RaceCarAssembly.h"
#include "race/car/ScriptedCarInput.h"
#include "race/spline/BezierSpline.h"

namespace racetest {

using Step = ScriptedCarInput::Step;
using PlayMode = BezierCar::PlayMode;
using CarState = BezierCar::CarState;
using StopType = DriftCar::StopType;
constexpr int Press = ScriptedCarInput::Press;
constexpr int Release = ScriptedCarInput::Release;
constexpr int Boost = ScriptedCarInput::Boost;
constexpr int Spin360 = ScriptedCarInput::Spin360;
constexpr int AutoRelease = ScriptedCarInput::AutoRelease;

// Easy numbers: top speed 0.95 × (50 + 2 × 0.5) = 48.45 at levels 1 + base 1.
inline QV_O_CarSpecData TestCarSpec() {
    QV_O_CarSpecData s;
    s.topSpeed = 50;
    s.tsPerLevel = 0.5f;
    s.acceleration = 10;
    s.acPerLevel = 1.5f;
    s.nitroCharge = 200;
    s.chPerLevel = 1.5f;
    s.boostTime = 1.5f;
    s.boostTimeShort = 0.5f;
    s.boostSpeed = 30;
    s.boostShortSpeed = 20;
    s.gripTurn = 0.85f;
    s.spin360 = 150;
    s.minTimeForBoost = 0.5f;
    s.minTimeForSpin = 0.3f;
    return s;
}

// Returned by value, so a test can change one field (the turbo start test sets startBoost) without
// touching another test's context.
inline RaceContext TestContext() {
    RaceContext c;
    c.carSpec = TestCarSpec();
    c.carStats = QV_CarStats{};
    c.maxLevel = 10;
    QV_O_CarItem owned;
    owned.carId = "car_001";
    c.ownedCar = owned;
    // The flow rig's 999 is one step before the tutorial's end, so 1000 is a player past it.
    c.tutorial = 1000;
    c.raceCount = 30;
    c.expertMode = false;
    c.gameContents.DriftGood = 200;
    c.gameContents.DriftGreat = 350;
    c.gameContents.DriftPerfect = 450;
    c.gameContents.RecordVersion = 3;
    return c;
}

// A point with handles at thirds towards its neighbours (straight sides).
inline BezierSolution::BezierSpline* MakeSpline(const std::vector<drift::Vector3>& corners, bool loop,
                                                 const std::string& name = "Spline") {
    drift::GameObject* root = drift::GameObject::Create(name);
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        auto* g = drift::GameObject::Create("P" + std::to_string(i), &root->transform());
        auto* p = g->AddComponent<BezierSolution::BezierPoint>();
        drift::Vector3 c = corners[i];
        drift::Vector3 next = corners[(i + 1) % n];
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: with four
        // corners, point 0 gets corner 3. The neighbours wrap on an open spline too.
        drift::Vector3 prev = corners[(i + n - 1) % n];
        p->position = c;
        // On a side from 0 to 120 the handles land at 40 and 80. Evenly spaced control points make
        // the cubic linear in its parameter, so a car's position along a side is easy to work out.
        p->followingControlPointPosition = c + (next - c) / 3.0f;
        p->precedingControlPointPosition = c + (prev - c) / 3.0f;
    }
    auto* spline = root->AddComponent<BezierSolution::BezierSpline>();
    spline->loop = loop;
    // Runs last, when the points, their handles and the loop flag are all set.
    spline->Initialize();
    return spline;
}

// The closed square of side `side` (4 points).
inline BezierSolution::BezierSpline* MakeSquare(float side = 120) {
    return MakeSpline({{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side}}, true, "Square");
}

// Every point of the spline a drift zone of one direction (or none).
inline void SetZones(BezierSolution::BezierSpline* spline, bool able, BezierSolution::BezierPoint::DriftDir dir) {
    for (auto* p : spline->endPoints) {
        p->driftAble = able;
        p->driftDir = dir;
    }
}

// Borrowed pointers to one object and its components. The struct frees nothing and must not be
// used once the object is destroyed.
struct TestCar {
    drift::GameObject* object = nullptr;
    ScriptedCarInput* input = nullptr;
    BezierCar* car = nullptr;
    DriftCar* drift = nullptr;
    BoostCar* boost = nullptr;
    MissionCar* mission = nullptr;
};

inline TestCar MakeCar(const std::string& name, PlayMode mode, std::vector<Step> script = {}) {
    TestCar t;
    t.object = drift::GameObject::Create(name);
    // The input and its script go on before Build, so they are already there for anything the
    // assembly looks up.
    t.input = t.object->AddComponent<ScriptedCarInput>();
    t.input->SetScript(std::move(script));
    t.car = RaceCarAssembly::Build(*t.object, mode);
    t.drift = t.object->GetComponent<DriftCar>();
    t.boost = t.object->GetComponent<BoostCar>();
    t.mission = t.object->GetComponent<MissionCar>();
    // Same id as the owned car in TestContext. The car is initialised here but not yet racing.
    t.car->InitCar("car_001");
    return t;
}

// FNV-1a over the values that decide a race (never the presentation).
class StateDigest {
public:
    // Works on raw bytes in call order, so floats must match bit for bit: 0.0 and -0.0 give
    // different digests.
    void Add(const void* data, size_t size) {
        auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= b[i];
            hash_ *= 1099511628211ull;
        }
    }
    void Add(float v) { Add(&v, sizeof v); }
    void Add(int v) { Add(&v, sizeof v); }
    // The cast selects the int overload; without it the function would call itself.
    void Add(bool v) { Add(static_cast<int>(v)); }
    void AddCar(const TestCar& t) {
        const BezierCar& c = *t.car;
        // A braced list needs a single element type, which is why the integer lap count is added
        // separately. Reordering or adding values changes every digest, so only compare digests
        // made by the same code.
        for (float v : {c._progress, c._progressReplay, c._speed, c._accelSpeed, c._engineSpeed, c._topSelfSpeed,
                        c._curBoostSpeed, c._remainBoostTime, c._remainBoostTimeShort, c._lapCount, c._lapTime})
            Add(v);
        Add(c._lapCount_Int);
        Add(static_cast<int>(c.carState()));
        Add(c._isResult);
        const DriftCar& d = *t.drift;
        Add(static_cast<int>(d._driftState));
        for (float v : {d._driftTime, d._spinTime, d._restrictInputTime}) Add(v);
        Add(t.boost->_curNitro);
        Add(t.boost->_addNitro);
        for (int v : t.mission->missionData.dataList) Add(v);
        const auto& r = t.mission->_reacingRecord;
        Add(r.recordTime);
        for (int v : {r.recordBoost, r.recordSuperBoost, r.recordDriftDistance, r.recordChargeBoost, r.recordDriftMiss})
            Add(v);
    }
    // Reading does not reset the hash. Taken after each frame, it shows the first frame where two
    // runs part.
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

} // namespace racetest
