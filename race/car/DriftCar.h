#pragma once
#include <string>

#include "platform/core/Core.h"
#include "race/car/CarEnums.h"
#include "race/spline/BezierPoint.h"

class BezierCar;
class BoostCar;
class CarInputSource;
class CarView;
struct CarPresentation;
struct RaceContext;

// The drift logic of one race car: turns the inputs into drift starts and
// stops, checks each drifting frame whether the car is still in a drift zone of
// its direction, spins it out (expert mode) or releases the drift when it stays
// outside too long, grants a short boost after a long enough drift, and raises
// the drift events. Its per-frame step is run by its BezierCar, just before the
// car's own step, so the order within a frame is fixed.
class DriftCar : public drift::Component {
public:
    using DriftState = DriftCarState;
    using StopType = DriftStopType;
    using DriftType = DriftNitroType;
    using PlayMode = BezierCarPlayMode;

    DriftState _driftState = DriftState::None;
    float _MIN_TIME_FOR_BOOST = 0.5f;
    float _driftTime = 0;
    float _spinTime = 0;
    float _restrictInputTime = 0;
    float _rotationSpeedDrift = 1.5f;
    bool _isGoalIn = false;
    PlayMode _playerMode = PlayMode::NormalPlayer;
    float _rotationDir = 1;
    BezierSolution::BezierPoint::DriftDir _curDir = BezierSolution::BezierPoint::DriftDir::Left;
    bool _visible = true;
    bool _isExpertMode = false;
    bool _isStart = false;
    bool _readyToGatherEffect = true;
    bool _readyToInstantBoost = false;
    float _MIN_TIME_FOR_SPIN = 0.3f;
    float _CUR_MIN_TIME_FOR_SPIN = 0.3f;
    float NITRO_GAUGE_MAX = 1000;

    drift::Event<> onStartDrift;
    drift::Event<StopType> onStopDrift;
    drift::Event<> onDriftEnable;
    drift::Event<> onDriftDisable; // kept for listeners; never raised
    drift::Event<float> onDriftTime;
    drift::Event<> onSpin;
    drift::Event<> onSpinning;
    drift::Event<> onShortBoost;
    drift::Event<> onBoost;
    drift::Event<> onAutoRelease;
    drift::Event<> onShake360;
    drift::Event<float> onShortBoostGaugeNiotifyEvent;

    void Awake() override;
    void Start() override;

    void InitCar(const std::string& carId, PlayMode playerMode);
    void EngineStart();
    void Setvisible(bool view);
    void SetNightMode(bool night);
    // driftStat: the spin tolerance before the 0.15 s floor.
    void StartRace(float driftStat, const RaceContext& context);
    bool Drift() const { return HasFlag(_driftState, DriftState::Start); }
    // The input step of a frame.
    void FrameStep();
    // One drifting frame with the control point nearest to the car.
    void UpdateDrift(const BezierSolution::BezierPoint& point);
    void UpdateSkid(bool active);
    void UpdateBoost(bool isOn, bool isSuper, bool isShort);
    void DriftStop(StopType stopType);
    // Stops the recorder and hands over its clock.
    float GoalIn();
    void GhostMode(bool ghost);
    void EndRace();
    void FinishRace();
    void Unload();

    void OnSpin360();
    void OnAutoRelease();

    // The replay cars (a RecordingPlayer drives and records like the player).
    bool IsReplay() const { return _playerMode == PlayMode::ReplayCompetitor || _playerMode == PlayMode::ReplayGhost; }

private:
    void FindCompanions();
    void DriftStart();
    CarView& View() const;
    CarPresentation* Presentation() const;
    drift::Routine SpinRoutine();
    drift::Routine StraightenRoutine();
    drift::Routine DriftTimeNotifier();
    void StopBodyRoutines();

    BezierCar* _bezierCar = nullptr;
    BoostCar* _boostCar = nullptr;
    CarInputSource* _vcr = nullptr;
    drift::RoutineHandle _IEUINotifyUpdate;
    drift::RoutineHandle _driftFinishRot;
    drift::RoutineHandle _spinRoutine;
};
