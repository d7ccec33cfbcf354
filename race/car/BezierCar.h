#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Core.h"
#include "race/car/CarEnums.h"
#include "race/car/CarPresentation.h"
#include "race/car/MissionCar.h"
#include "race/car/RaceContext.h"
#include "race/replay/RecordingFeeder.h"
#include "race/report/RacingReport.h"
#include "race/spline/BezierSpline.h"

class BoostCar;
class CarInputSource;
class CarView;
class DriftCar;

// A race car: a kinematic point sliding along the track spline. It turns the
// car's data and part levels into speeds, advances along the spline
// every frame, runs the boost timers, counts laps, detects the player's goal
// and raises the car's progress events. Its companions on the same object are
// the DriftCar, the BoostCar, the MissionCar and the car's input source.
//
// Each frame the car's Update runs the DriftCar's input step and then its own
// step; the engine calls the cars in creation order (the race spawns the
// player, the rival, then the ghost). Everything is single precision at the
// engine's fixed step, so a race is repeatable frame by frame.
//
// A RecordingPlayer car (the developer tools' mode) is driven by the recording
// handed in its context: its presses, releases and boosts go to the car's drift
// button in the frames the recorder's clock reaches them, as the exact
// re-simulation does, and its recorder records the run again. At the last
// goal, unless the context has its own goal handler, it stores the run with
// the recording's car id, levels and name as the race state's own recording of
// the selected track and raises EndRace on the race channel.
class BezierCar : public drift::Component {
public:
    using PlayMode = BezierCarPlayMode;
    using CarState = BezierCarState;

    PlayMode playMode = PlayMode::NormalPlayer;
    float _progress = 0;
    float _progressReplay = 0;
    bool _ghostMode = false;
    drift::Ref<BezierSolution::BezierSpline> _curRoad;
    float _speed = 0;
    float _accelSpeed = 0;
    float _engineSpeed = 0;
    float _accelFactor = 15;
    float _topSelfSpeed = 60;
    float _tuning_MaxSpeed = 1;
    float _turnFactorGrip = 0.85f;
    float _BOOST_TIME = 1.5f;
    float _BOOST_TIME_SHORT = 0.5f;
    float _boostSpeed = 30;
    float _boostShortSpeed = 30;
    float _boostSuperSpeed = 3;
    float _curBoostSpeed = 0;
    float _remainBoostTime = 0;
    float _remainBoostTimeShort = 0;
    float _remainBoostTimeRate = 0;
    float _remainBoostRate = 0;
    float _maxLapCount = 2;
    float rotationLerpModifier = 10;
    float centerOutForce = 7;
    float _lvSpeed = 1, _lvAccel = 1, _lvCharge = 1, _lvTank = 1;
    int _carStar = 1;
    float _StartLineTime = 2;
    float _lapCount = 0;
    int _lapCount_Int = 0;
    float _lapTime = 0;
    int _TrackIndex = 0;
    bool _isStart = false;
    bool _isResult = false;
    std::string _carId;
    bool _startBoost = false;

    // Presentation: written while enabled, never read by the race itself.
    CarPresentation presentation;
    bool presentationEnabled = true;
    // Seed of the presentation's random source, taken at every StartRace.
    uint32_t presentationSeed = 0;

    drift::Event<CarState> onCarStateChange;
    drift::Event<float> onTrackProgress;
    // (_TrackIndex, (_progress + _lapCount) × 100)
    drift::Event<int, float> onTrackProgressWithLap;
    // (_lapCount_Int, _lapTime), the player's car only
    drift::Event<int, float> onLapAndTime;
    drift::Event<bool> onFireBoost;
    drift::Event<> onStartBoost;

    DriftCar* _driftCar = nullptr;
    BoostCar* _boostCar = nullptr;
    MissionCar* _missionCar = nullptr;
    CarInputSource* _vcr = nullptr;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void InitCar(const std::string& carId);
    void EngineStart();
    void Setvisible(bool view);
    void SetNightMode(bool night);
    // replayData: the recording's levels for a replay car (none: levels 0).
    void StartRace(int maxLapCount, BezierSolution::BezierSpline* path, std::optional<ReplayLevels> replayData,
                   const RaceContext& context);
    void EndRace();
    void FinishRace();
    void Unload();
    void SetGhostMode(bool ghostMode, bool force);

    // The car's own step of a frame (after its DriftCar's).
    void FrameStep();

    CarState carState() const { return _carState; }
    void SetCarState(CarState value);
    const std::string& CarId() const { return _carId; }
    float Progress() const { return _lapCount + _progress; }
    void SetReplayProgress(float value) { _progressReplay = value - (_lapCount + _progress); }
    const MissionCar::MissionData& MissionData() const;
    RacingReport::RacingRecord RacingRecord() const;
    bool InRacing() const { return _isStart; }
    bool GhostMode() const { return _ghostMode; }
    float EngineSpeed() const { return _engineSpeed; }
    bool IsPlayer() const { return playMode == PlayMode::NormalPlayer; }
    // The cars that record their run and reach a goal: the player's and a tool's
    // RecordingPlayer, which drives a handed recording again.
    bool RecordsRun() const { return playMode == PlayMode::NormalPlayer || playMode == PlayMode::RecordingPlayer; }

    // The view the car draws through; the null view while none is set or the
    // presentation is off.
    CarView& View() const;
    void SetView(CarView* view) { _view = view; }

    // Handlers of the DriftCar's callbacks.
    void OnStartDrift();
    void OnStopDrift(DriftStopType stopType);
    void OnSpin();
    void OnSpinning();
    void OnShortBoost();
    void OnBoost();
    void OnStartBoost();

private:
    void FindCompanions();
    void ToolGoal(const RaceGoal& goal);
    std::unique_ptr<RecordingFeeder> _toolFeeder;
    std::shared_ptr<const RecordingData> _toolRecording;
    void Subscribe();
    drift::Vector3 BodyRight() const;
    drift::Routine LaneMergeRoutine();
    drift::Routine LaunchRoutine();

    CarState _carState = CarState::None;
    CarView* _view = nullptr;
    std::function<void(const RaceGoal&)> _onGoal;
    drift::RoutineHandle _laneMerge;
    drift::RoutineHandle _launch;
    drift::Subscription _subs[6];
};
