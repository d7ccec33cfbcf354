/*
 * Moves one car along a spline road, as the player, a replay, a ghost or a recording run.
 * StartRace turns the car's data and part levels into speeds and resets the run. Update then feeds
 * recorded input, steps the drift logic and calls FrameStep, which works out the speed, moves the
 * car, counts laps and reports the goal. Callbacks from the drift logic set the boost timers and
 * state flags that FrameStep reads. The drawn pose is worked out only with presentation enabled
 * and does not feed back into progress or speed.
 */
#include "race/car/BezierCar.h"

#include <algorithm>
#include <cmath>

#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "race/flow/GamePlayController.h"
#include "race/recording/InputVCR.h"
#include "race/recording/Recording.h"
#include "race/car/BoostCar.h"
#include "race/car/CarInputSource.h"
#include "race/car/DriftCar.h"
#include "race/car/NullCarView.h"

using BezierSolution::BezierPoint;
using drift::Quaternion;
using drift::Vector3;

namespace {

// The spin's slowdown and its nitro bonus come a little later, counted in
// unscaled time: they ignore a pause as real time would, and stay reproducible
// whatever the window's pacing. They act on the car even if a race step has
// ended meanwhile, as long as the car exists.
drift::Routine SpinSlowdownLater(drift::Ref<BezierCar> car, double delay, float share, bool nitroBonus) {
    co_await drift::UnscaledSeconds(delay);
    // Looked up only after the wait, since the car may have been destroyed meanwhile.
    BezierCar* c = car.Get();
    if (!c) co_return;
    // The share of the top speed is a floor: with a top of 100 and a share of 0.5, a car at 100
    // drops to 50, and one at 40 also lands on 50.
    c->_accelSpeed = std::max(share * c->_topSelfSpeed, share * c->_accelSpeed);
    if (nitroBonus && c->_boostCar) c->_boostCar->OnSpin360();
}

} // namespace

// Not racing until StartRace; set on creation rather than at Start so that a
// race started in the creating frame is not cancelled by the first Start step.
void BezierCar::Awake() {
    _isStart = false;
    FindCompanions();
}

// Looks again for components that were added after this one and were missing in Awake.
void BezierCar::Start() { FindCompanions(); }

// Fills only the pointers that are still null, so it can be called at every entry point. A
// companion may stay null, which is why its uses are guarded.
void BezierCar::FindCompanions() {
    if (!_driftCar) _driftCar = GetComponent<DriftCar>();
    if (!_boostCar) _boostCar = GetComponent<BoostCar>();
    if (!_missionCar) _missionCar = GetComponent<MissionCar>();
    if (!_vcr) _vcr = GetComponent<CarInputSource>();
}

void BezierCar::OnEnable() { Subscribe(); }

void BezierCar::OnDisable() {
    for (auto& s : _subs) s.Reset();
}

void BezierCar::Subscribe() {
    FindCompanions();
    // The first token stands for all six, as they are set together. Without this check, OnEnable
    // followed by StartRace would register each handler twice.
    if (!_driftCar || _subs[0]) return;
    // Scoped tokens: a despawned or destroyed car is never called again.
    _subs[0] = _driftCar->onStartDrift.Subscribe([this] { OnStartDrift(); });
    _subs[1] = _driftCar->onStopDrift.Subscribe([this](DriftStopType t) { OnStopDrift(t); });
    _subs[2] = _driftCar->onSpin.Subscribe([this] { OnSpin(); });
    _subs[3] = _driftCar->onSpinning.Subscribe([this] { OnSpinning(); });
    _subs[4] = _driftCar->onShortBoost.Subscribe([this] { OnShortBoost(); });
    _subs[5] = _driftCar->onBoost.Subscribe([this] { OnBoost(); });
}

// Falls back to the shared null view, so callers can play sounds and set poses without a check.
CarView& BezierCar::View() const {
    if (!presentationEnabled || !_view) return NullCarView::Instance();
    return *_view;
}

// Listeners are called at each assignment, even when the value stays the same.
void BezierCar::SetCarState(CarState value) {
    _carState = value;
    onCarStateChange.Invoke(value);
}

const MissionCar::MissionData& BezierCar::MissionData() const {
    // Static, so the returned reference stays valid when there is no mission car.
    static const MissionCar::MissionData empty;
    return _missionCar ? _missionCar->missionData : empty;
}

RacingReport::RacingRecord BezierCar::RacingRecord() const {
    return _missionCar ? _missionCar->RacingRecord() : RacingReport::RacingRecord{};
}

void BezierCar::InitCar(const std::string& carId) {
    // Unload leaves the object inactive, so a reused car is switched on first.
    gameObject()->SetActive(true);
    FindCompanions();
    _carId = carId;
    if (_driftCar) _driftCar->InitCar(carId, playMode);
    if (playMode == PlayMode::NormalPlayer || playMode == PlayMode::ReplayCompetitor)
        _TrackIndex = static_cast<int>(playMode);
}

void BezierCar::EngineStart() {
    if (_driftCar) _driftCar->EngineStart();
}

void BezierCar::Setvisible(bool view) {
    if (_driftCar) _driftCar->Setvisible(view);
}

void BezierCar::SetNightMode(bool night) {
    if (_driftCar) _driftCar->SetNightMode(night);
}

// The part levels are settled first, because the speeds, the tank and the spin tolerance are
// computed from them. The launch comes last, because its boost uses the boost speeds and times set
// here.
void BezierCar::StartRace(int maxLapCount, BezierSolution::BezierSpline* path, std::optional<ReplayLevels> replayData,
                          const RaceContext& context) {
    FindCompanions();
    if (isActiveAndEnabled()) Subscribe(); // the car listens to its drift logic only while enabled
    // 1.
    _curRoad = path;
    SetCarState(CarState::None);
    _startBoost = context.startBoost;
    _onGoal = context.onGoal;
    // 2. Base stats; maxLevel is 0 for a car the player does not own.
    const QV_CarStats stats = context.carStats.value_or(QV_CarStats{});
    const int maxLv = context.maxLevel;
    // 3. Part levels.
    _lvSpeed = _lvAccel = _lvCharge = _lvTank = 0;
    _toolFeeder.reset();
    _toolRecording.reset();
    if (playMode == PlayMode::RecordingPlayer) {
        // Records like the player, with the handed recording's levels; charge and tank are the owned car's.
        _toolRecording = context.recording;
        if (_vcr) _vcr->NewRecording(context.gameContents.RecordVersion);
        // The handed recording wins over replayData. Neither is capped by maxLevel here, while the
        // owned car's charge and tank levels below are.
        if (_toolRecording) {
            _lvSpeed = static_cast<float>(_toolRecording->lvSpeed);
            _lvAccel = static_cast<float>(_toolRecording->lvAccel);
        } else if (replayData) {
            _lvSpeed = static_cast<float>(replayData->lvSpeed);
            _lvAccel = static_cast<float>(replayData->lvAccel);
        }
        if (context.ownedCar) {
            _lvCharge = static_cast<float>(std::min(maxLv, context.ownedCar->lvCharge));
            _lvTank = static_cast<float>(std::min(maxLv, context.ownedCar->lvTank));
            _carStar = std::max(1, context.ownedCar->star);
        }
        InputVCR* vcr = gameObject()->GetComponent<InputVCR>();
        // Without a recording, a recorder and its drift input there is no feeder, and the run goes
        // on with no fed input.
        if (_toolRecording && vcr && vcr->_driftInput)
            _toolFeeder = std::make_unique<RecordingFeeder>(_toolRecording->frames, vcr->_driftInput, context.startBoost);
    } else if (playMode != PlayMode::NormalPlayer) {
        if (_vcr) _vcr->Play();
        // Replay data brings only speed and acceleration levels here; charge and tank stay at 0.
        if (replayData) {
            _lvSpeed = static_cast<float>(std::min(maxLv, replayData->lvSpeed));
            _lvAccel = static_cast<float>(std::min(maxLv, replayData->lvAccel));
        }
    } else {
        if (_vcr) _vcr->NewRecording(context.gameContents.RecordVersion);
        if (_missionCar) _missionCar->StartRace(path ? path->GetLengthApproximately(0, 1, 50) : 0.0f);
        if (context.ownedCar) {
            const QV_O_CarItem& car = *context.ownedCar;
            // Levels are capped: with a maxLevel of 5, a stored level 7 counts as 5.
            _lvSpeed = static_cast<float>(std::min(maxLv, car.lvSpeed));
            _lvAccel = static_cast<float>(std::min(maxLv, car.lvAccel));
            _lvCharge = static_cast<float>(std::min(maxLv, car.lvCharge));
            _lvTank = static_cast<float>(std::min(maxLv, car.lvTank));
            _carStar = std::max(1, car.star);
        }
    }
    // 4. Speeds from the car's data and the stats row.
    const QV_O_CarSpecData& carData = context.carSpec;
    // Part level and stats value are added before scaling. With a top speed of 100, 2 per level,
    // level 3 and TS 1, the result is 0.95 * (100 + 4 * 2) = 102.6.
    _topSelfSpeed = 0.95f * (carData.topSpeed + (_lvSpeed + static_cast<float>(stats.TS)) * carData.tsPerLevel);
    _accelFactor = carData.acceleration + (_lvAccel + static_cast<float>(stats.AC)) * carData.acPerLevel;
    _BOOST_TIME = carData.boostTime;
    _turnFactorGrip = carData.gripTurn;
    _boostSpeed = carData.boostSpeed;
    _boostShortSpeed = carData.boostShortSpeed;
    _BOOST_TIME_SHORT = carData.boostTimeShort;
    _maxLapCount = static_cast<float>(maxLapCount);
    // A restart must not inherit a boost still running when the last race stopped.
    _curBoostSpeed = 0;
    _remainBoostTime = _remainBoostTimeShort = _remainBoostTimeRate = _remainBoostRate = 0;
    _speed = 0;
    // 5. The tank.
    const float f = context.tutorial < 3 ? 4.0f : 1.0f;
    // Below tutorial 3 the whole charge counts four times: a base of 10 with three levels of 1
    // gives 52 instead of 13.
    const float nitroStats = f * (carData.nitroCharge + (_lvCharge + static_cast<float>(stats.CH)) * carData.chPerLevel);
    if (_boostCar) _boostCar->StartRace(context, nitroStats, _lvTank, carData.spin360, _carStar == 3 ? 1000.0f : 0.0f);
    // 6. Spin tolerance, wider for the first 30 races.
    float m = carData.minTimeForSpin;
    // The extra tolerance shrinks from about 0.097 at a race count of 0 to exactly 0 at 29, so
    // there is no jump when it ends at 30.
    if (context.raceCount < 30) m = m + drift::Mathf::Lerp(0.1f, 0.0f, static_cast<float>(context.raceCount + 1) / 30.0f);
    if (_driftCar) _driftCar->StartRace(m - 0.012f * _lvSpeed, context);
    // 7.
    _progress = 0.99f;
    _progressReplay = 0;
    _StartLineTime = 2;
    _lapCount = 0;
    _lapCount_Int = 0;
    _lapTime = 0;
    _accelSpeed = _engineSpeed = 0.8f * _topSelfSpeed;
    _isStart = true;
    _isResult = false;
    // A fixed seed makes the presentation repeatable. Without one, the play mode is added so that
    // cars of different modes do not share a sequence.
    presentation.random.Seed(presentationSeed != 0 ? presentationSeed : 0x2545F491u + static_cast<uint32_t>(playMode));
    if (presentationEnabled) presentation._centerOutForceRand = presentation.random.Range(4, 6);
    if (playMode != PlayMode::NormalPlayer) centerOutForce = 3;
    // 8. Launch.
    StopRoutine(_laneMerge);
    // A launch routine left from the last run would otherwise clear Starting in the middle of the
    // new launch.
    StopRoutine(_launch);
    _laneMerge = StartRoutine(LaneMergeRoutine());
    SetCarState(_carState | CarState::Starting);
    _launch = StartRoutine(LaunchRoutine());
    // Input recorded at time 0 is fed now, before the first Update.
    if (_toolFeeder) _toolFeeder->Feed(0);
}

Vector3 BezierCar::BodyRight() const {
    return (presentation.rotation * presentation.bodyLocalRotation) * Vector3::right();
}

// Slides the car from its start lane onto the line. _StartLineTime falls from 2 by 0.5 per second,
// so this takes 4 s, and the offset shrinks from about 7 units to 0.
drift::Routine BezierCar::LaneMergeRoutine() {
    while (true) {
        if (_StartLineTime > 0) {
            _StartLineTime = std::max(0.0f, _StartLineTime - 0.5f * drift::Time::deltaTime());
            if (presentationEnabled) {
                Vector3 v = BodyRight();
                // The competitor starts on the other side of the line from the other cars.
                if (playMode == PlayMode::ReplayCompetitor) v = -v;
                presentation._startLineOffset = v * _StartLineTime * 3.5f;
            }
        }
        if (_StartLineTime <= 0) {
            // By now SetGhostMode accepts the call, and the force flag passes it on even if the
            // car was already marked as a ghost.
            if (playMode == PlayMode::ReplayCompetitor) SetGhostMode(true, true);
            co_return;
        }
        co_await drift::NextFrame();
    }
}

drift::Routine BezierCar::LaunchRoutine() {
    double hold;
    if (_startBoost) {
        View().PlaySound("NitrousBurstBoost");
        OnStartBoost();
        hold = 1.5;
    } else {
        View().PlaySound("NitrousBurst");
        OnShortBoost();
        hold = 0.5;
    }
    // Skids show for the whole hold even without a drift; FrameStep leaves them alone while
    // Starting is set.
    if (_driftCar) _driftCar->UpdateSkid(true);
    co_await drift::Seconds(hold);
    if (_driftCar) _driftCar->UpdateSkid(false);
    SetCarState(_carState & ~CarState::Starting);
}

// Fed input comes first, then the drift logic, then the move, so that the car moves with this
// frame's drift state. The drift logic is stepped even when no race is running.
void BezierCar::Update() {
    if (_toolFeeder && _isStart && _vcr) _toolFeeder->Feed(_vcr->GetRecordTime());
    if (_driftCar) _driftCar->FrameStep();
    if (_isStart) FrameStep();
}

// One step of the run, in a fixed order: the timers give the boost weight, the weight gives the
// speed, and the move uses that speed before laps and goal are checked.
void BezierCar::FrameStep() {
    BezierSolution::BezierSpline* road = _curRoad.Get();
    if (!road || road->Count() == 0) return;
    const float dt = drift::Time::deltaTime();
    // 1. Boost timers and the race clock.
    if (_remainBoostTime > 0) {
        // Clamped to exactly 0, so the branch below runs once, in the frame where the boost runs
        // out.
        _remainBoostTime = std::max(0.0f, _remainBoostTime - dt);
        _remainBoostTimeRate = _remainBoostTime / _BOOST_TIME;
        const float a = 1.0f - _remainBoostTimeRate;
        // Stays near full strength and drops late: with half the time left the rate is 0.97, with
        // a tenth left 0.41.
        _remainBoostRate = 1.0f - a * a * a * a * a; // ease-out quint, by multiplication
        if (_remainBoostTime == 0) {
            SetCarState(_carState & ~CarState::Boosting);
            SetCarState(_carState & ~CarState::SuperBoost);
            if (IsPlayer() && _missionCar) _missionCar->OnBoostingEnd();
        }
    }
    if (_remainBoostTimeShort > 0) {
        _remainBoostTimeShort = std::max(0.0f, _remainBoostTimeShort - dt);
        const float x = _remainBoostTimeShort / _BOOST_TIME_SHORT;
        // Fades earlier than the long boost: with half the time left the rate is 0.5 * 1.5 = 0.75.
        _remainBoostRate = x * (2.0f - x); // ease-out quad
        if (_remainBoostTimeShort == 0) SetCarState(_carState & ~CarState::BoostingShort);
    }
    if (!_isResult) _lapTime += dt;
    // 2. A replay glides towards its recorded position.
    if ((playMode == PlayMode::ReplayCompetitor || playMode == PlayMode::ReplayGhost) && _progressReplay != 0) {
        // Each frame moves a dt share of the rest into the progress: from 0.01 at a dt of 0.02,
        // 0.0002 is moved and 0.0098 stays. This alone would never reach 0, so a rest below 0.0005
        // is added at once.
        _progress += _progressReplay * dt;
        _progressReplay -= _progressReplay * dt;
        if (std::fabs(_progressReplay) < 0.0005f) {
            _progress += _progressReplay;
            _progressReplay = 0;
        }
    }
    // 3.
    const bool drifting = _driftCar && _driftCar->Drift();
    const BezierPoint* point = road->GetBezierPoint(_progress);
    // 4. Acceleration and 5. speed.
    const float k = _remainBoostTime > 0 ? 1.5f : 1.0f;
    _accelSpeed = std::min(_topSelfSpeed + _tuning_MaxSpeed, _accelSpeed + _accelFactor * k * dt);
    // Closes only a dt share of the gap, 2 % at a dt of 0.02, so a sudden change of _accelSpeed
    // reaches the car gradually.
    _engineSpeed = drift::Mathf::Lerp(_engineSpeed, _accelSpeed * _turnFactorGrip, dt);
    // The boost is added on top and not kept in _engineSpeed, so it fades with its rate and leaves
    // nothing behind.
    _speed = std::max(0.0f, _engineSpeed + _curBoostSpeed * _remainBoostRate * _turnFactorGrip);
    // 6. Drifting.
    // The SuperBoost flag is read at each call: a spin out in DriftCar::UpdateDrift
    // clears it, and that frame's gain already takes the plain rate.
    if (drifting) {
        _driftCar->UpdateDrift(*point);
        if (_boostCar)
            _boostCar->UpdateDrift(point->driftAble, _speed, _remainBoostTime > 0, HasFlag(_carState, CarState::SuperBoost));
        if (IsPlayer() && _missionCar) _missionCar->OnDrift(_progress);
    }
    // 7. and 8. Skids and boost effects.
    if (_driftCar) {
        if (!HasFlag(_carState, CarState::Starting)) _driftCar->UpdateSkid(drifting);
        // Must come before step 13, which sets the boost rate back to 0.
        _driftCar->UpdateBoost(_remainBoostRate > 0, HasFlag(_carState, CarState::SuperBoost), _remainBoostTimeShort > 0);
    }
    // 9. Drift-zone push, outwards from the turn.
    if (presentationEnabled) {
        if (point->driftAble) {
            const float w =
                point->centrifugal == BezierPoint::Centrifugal::F100 && drifting ? 1.0f : 0.2f;
            Vector3 v = BodyRight();
            if (point->driftDir == BezierPoint::DriftDir::Right) v = -v;
            presentation._driftOffset += v * w * dt * (centerOutForce + presentation._centerOutForceRand);
        }
        // The pull back grows with the offset, so the push cannot add up without limit: a steady
        // push of 8 units per second settles near 8 units.
        presentation._driftOffset = Vector3::Lerp(presentation._driftOffset, Vector3::zero(), dt);
    }
    // 10. Move.
    const Vector3 onLine = road->MoveAlongSpline(_progress, _speed * dt, 3);
    // 11. Turn.
    if (presentationEnabled) {
        // The offsets shift only the drawn car; _progress stays on the road's line.
        presentation.worldPosition = onLine + presentation._driftOffset + presentation._startLineOffset;
        Quaternion target = Quaternion::LookRotation(road->GetTangent(_progress), Vector3::up());
        presentation.rotation = CarPresentation::Nlerp(presentation.rotation, target, rotationLerpModifier * dt);
        View().Pose(presentation);
    }
    // 12. Lap: the overshoot past the line is dropped.
    if (_progress >= 1.0f) {
        if (presentationEnabled) presentation._centerOutForceRand = presentation.random.Range(2, 4) + 1.0f;
        _progress = 0;
        _lapCount_Int += 1;
        // The car starts at progress 0.99 and crosses the line soon after launch. The ten seconds
        // keep that crossing out of _lapCount, while _lapCount_Int counts it. _lapTime runs on
        // over all laps, so later crossings pass this check.
        if (_lapTime > 10.0f) _lapCount += 1;
    }
    // 13. Each frame's boost weight comes only from the timers.
    _remainBoostRate = 0;
    // 14. Events.
    onTrackProgressWithLap.Invoke(_TrackIndex, (_progress + _lapCount) * 100.0f);
    if (RecordsRun()) onLapAndTime.Invoke(_lapCount_Int, _lapTime);
    onTrackProgress.Invoke(_progress);
    // 15. The player's goal, once.
    if (RecordsRun() && _lapCount == _maxLapCount && !_isResult) {
        // _lapCount still equals the maximum in the following frames, so this flag keeps the goal
        // from being reported again. It also stops _lapTime.
        _isResult = true;
        RaceGoal goal;
        goal.totalTime = _driftCar ? _driftCar->GoalIn() : 0.0f;
        // recordTime is derived from this value and not from totalTime, so the reported time
        // matches the leaderboard entry.
        goal.record = KelConstants::GetLeaderBoardValue(goal.totalTime);
        goal.lvAccel = static_cast<int>(_lvAccel);
        goal.lvSpeed = static_cast<int>(_lvSpeed);
        goal.recordTime = KelConstants::GetRecordTime(goal.record);
        if (_missionCar && IsPlayer()) {
            // Called before the record and mission data are copied, so the goal carries their
            // state after the race end.
            _missionCar->OnEndRace(goal.recordTime);
            goal.racingRecord = _missionCar->RacingRecord();
            goal.missionData = _missionCar->missionData;
        }
        // A callback given to StartRace takes over the goal; without one, a recording run stores
        // its own result.
        if (_onGoal) _onGoal(goal);
        else if (playMode == PlayMode::RecordingPlayer) ToolGoal(goal);
        // The cap in step 4 brings _accelSpeed down to the halved value in the next frame, and
        // _engineSpeed follows slowly.
        _topSelfSpeed = _topSelfSpeed * 0.5f; // the car coasts on behind the line
    }
}

void BezierCar::ToolGoal(const RaceGoal& goal) {
    InputVCR* vcr = gameObject()->GetComponent<InputVCR>();
    std::shared_ptr<RecordingData> data;
    // A deep copy, so the fields filled in below do not change the recorder's own data.
    if (vcr && vcr->GetRecording()) data = vcr->GetRecording()->recordingData->DeepCopy();
    // Without a recording the result is still stored, with its time and levels but no recorded
    // input.
    if (!data) data = std::make_shared<RecordingData>();
    data->totalTime = goal.totalTime;
    data->record = goal.record;
    // The run is stored under the car of the recording it followed, if there was one.
    data->carId = _toolRecording ? _toolRecording->carId : _carId;
    data->lvSpeed = goal.lvSpeed;
    data->lvAccel = goal.lvAccel;
    data->displayName = _toolRecording ? _toolRecording->displayName : std::string();
    PF_GamePlay::UpdateRecordingDataMine(PF_GamePlay::selectedTrackKey, data);
    GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::EndRace);
}

// Leaves _isStart set, so the car keeps moving along the road until FinishRace or Unload.
void BezierCar::EndRace() {
    if (_driftCar) _driftCar->EndRace();
}

void BezierCar::FinishRace() {
    _isStart = false;
    if (_driftCar) _driftCar->FinishRace();
}

// Listeners are dropped first, so they hear nothing of the unloading. Deactivation comes last,
// after the drift car has been unloaded.
void BezierCar::Unload() {
    onTrackProgress.Clear();
    onTrackProgressWithLap.Clear();
    onCarStateChange.Clear();
    onLapAndTime.Clear();
    _isStart = false;
    _carId.clear();
    if (_driftCar) _driftCar->Unload();
    gameObject()->SetActive(false);
}

void BezierCar::SetGhostMode(bool ghostMode, bool force) {
    // Refused during the first 3 s after the start, while _StartLineTime falls from 2 to 0.5 and
    // the car is still leaving its lane.
    if (!(_StartLineTime < 0.5f)) return;
    if (ghostMode == _ghostMode && !force) return;
    _ghostMode = ghostMode;
    if (_driftCar) _driftCar->GhostMode(ghostMode);
}

void BezierCar::OnBoost() {
    // When the boost is refused, timers, speed and flags stay as they were.
    if (!_boostCar || !_boostCar->DoBoost()) return;
    _curBoostSpeed = _boostSpeed;
    _remainBoostTime = _BOOST_TIME;
    if (_remainBoostTimeShort > 0) {
        // A boost fired during a short boost is a super boost.
        SetCarState(_carState | CarState::SuperBoost);
        _curBoostSpeed = _boostSpeed + _boostSuperSpeed;
    }
    // Cleared only after the super boost check has read it. Left running, its curve would replace
    // the long boost's rate in FrameStep.
    _remainBoostTimeShort = 0;
    // Ends a running drift; with none it reports a Release with nothing gathered.
    if (_driftCar) _driftCar->DriftStop(DriftStopType::Release);
    SetCarState(_carState | CarState::Boosting);
    if (IsPlayer()) {
        const bool super = HasFlag(_carState, CarState::SuperBoost);
        if (_missionCar) {
            _missionCar->OnBoosting();
            if (super) _missionCar->OnSuperBoosting();
        }
        onFireBoost.Invoke(super);
    }
}

// The launch boost does not ask _boostCar and sets no SuperBoost, unlike OnBoost.
void BezierCar::OnStartBoost() {
    onStartBoost.Invoke();
    _curBoostSpeed = _boostSpeed;
    _remainBoostTime = _BOOST_TIME;
    if (_driftCar) _driftCar->DriftStop(DriftStopType::Release);
    SetCarState(_carState | CarState::Boosting);
}

void BezierCar::OnShortBoost() {
    // A short boost does not replace a running long one, but the mission car is told either way.
    // Comparing with 0 works because the timer is clamped to it.
    if (_remainBoostTime == 0) {
        _remainBoostTimeShort = _BOOST_TIME_SHORT;
        _curBoostSpeed = _boostShortSpeed;
        SetCarState(_carState | CarState::BoostingShort);
    }
    if (IsPlayer() && _missionCar) _missionCar->OnInstanceBoosting();
}

void BezierCar::OnSpin() {
    // With the timers at 0, FrameStep skips its boost end branches, so the boost flags have to be
    // cleared here.
    _remainBoostTime = _remainBoostTimeShort = 0;
    SetCarState(_carState & ~(CarState::Boosting | CarState::SuperBoost | CarState::BoostingShort));
    // Spin stays set until the next StartRace.
    SetCarState(_carState | CarState::Spin);
    drift::Ref<BezierCar> self(this);
    // Slows the car in two steps: with a top speed of 100, _accelSpeed drops from 100 to 75 after
    // 0.2 s and to 50 after 0.5 s, when the nitro bonus comes too.
    drift::Routines::Start(SpinSlowdownLater(self, 0.2, 0.75f, false));
    drift::Routines::Start(SpinSlowdownLater(self, 0.5, 0.5f, true));
}

void BezierCar::OnSpinning() {
    if (IsPlayer() && _missionCar) _missionCar->OnSpining();
}

void BezierCar::OnStartDrift() {
    // Each drift gathers its nitro from 0.
    if (_boostCar) _boostCar->_addNitro = 0;
    if (IsPlayer() && _missionCar) _missionCar->_driftStartPos = _progress;
}

// Also reached from OnBoost and OnStartBoost, whose DriftStop call reports a Release.
void BezierCar::OnStopDrift(DriftStopType stopType) {
    if (_boostCar) _boostCar->OnStopDrift(stopType);
    if (IsPlayer() && _missionCar) _missionCar->OnStopDrift(_progress);
}
