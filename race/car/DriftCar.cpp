/*
 * Inputs become drift state changes in FrameStep, and UpdateDrift then judges each drifting frame
 * against the nearest control point. Button releases, spins and automatic releases all end in
 * DriftStop, which raises the events, may grant the short boost and resets the timers and the
 * state. The flags in _driftState and the two clocks _driftTime and _spinTime are shared by all
 * these steps. Coroutines handle the body's turn after a stop and the player's periodic drift
 * notices, and two of them also write _driftState, so starting a drift or a race has to cancel
 * leftovers.
 */
#include "race/car/DriftCar.h"

#include <algorithm>

#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/car/CarInputSource.h"
#include "race/car/CarPresentation.h"
#include "race/car/NullCarView.h"
#include "race/car/RaceContext.h"

using BezierSolution::BezierPoint;
using drift::Quaternion;

namespace {

// The smoke of a stop goes out a little later, in unscaled time so that a
// pause does not keep it burning; the car may be gone by then.
drift::Routine SmokeOffLater(drift::Ref<DriftCar> car) {
    co_await drift::UnscaledSeconds(0.3);
    if (DriftCar* c = car.Get()) {
        if (BezierCar* b = c->GetComponent<BezierCar>()) b->View().SetSpinSmoke(false, 0);
    }
}

} // namespace

void DriftCar::Awake() {
    _isStart = false;
    _isGoalIn = false;
}

void DriftCar::Start() { FindCompanions(); }

// A companion still null is looked up again at each call, so it may be added to the object after
// this one.
void DriftCar::FindCompanions() {
    if (!_bezierCar) _bezierCar = GetComponent<BezierCar>();
    if (!_boostCar) _boostCar = GetComponent<BoostCar>();
    if (!_vcr) _vcr = GetComponent<CarInputSource>();
}

CarView& DriftCar::View() const { return _bezierCar ? _bezierCar->View() : NullCarView::Instance(); }

// Null means there is no car or its presentation is off, so callers test the result before each
// write.
CarPresentation* DriftCar::Presentation() const {
    return _bezierCar && _bezierCar->presentationEnabled ? &_bezierCar->presentation : nullptr;
}

void DriftCar::InitCar(const std::string& carId, PlayMode playerMode) {
    FindCompanions();
    _playerMode = playerMode;
    View().InitModel(carId, playerMode == PlayMode::ReplayGhost);
}

void DriftCar::EngineStart() { View().EngineStart(_playerMode == PlayMode::ReplayGhost); }

// The flag is kept as well as passed on, because UpdateSkid, UpdateBoost and the spin's landing
// smoke and sound test it.
void DriftCar::Setvisible(bool view) {
    _visible = view;
    View().Setvisible(view);
}

void DriftCar::SetNightMode(bool night) { View().SetNightMode(night); }

void DriftCar::StopBodyRoutines() {
    StopRoutine(_driftFinishRot);
    StopRoutine(_spinRoutine);
}

void DriftCar::StartRace(float driftStat, const RaceContext& context) {
    FindCompanions();
    _isStart = true;
    _isGoalIn = false;
    _isExpertMode = context.expertMode;
    // The floor keeps a low stat from ending a drift almost at once: 0.1 becomes 0.15 s, while 0.3
    // stays.
    _MIN_TIME_FOR_SPIN = std::max(0.15f, driftStat);
    _spinTime = 0;
    // The drift inputs stay locked for the first half second; FrameStep counts this down and
    // raises onDriftEnable when it ends.
    _restrictInputTime = 0.5f;
    NITRO_GAUGE_MAX = context.NITRO_GAUGE_MAX;
    _MIN_TIME_FOR_BOOST = context.carSpec.minTimeForBoost;
    // A restarted race (or a replay car that kept handling inputs after the
    // goal) begins from the same state as a fresh one.
    _driftState = DriftState::None;
    _driftTime = 0;
    _readyToInstantBoost = false;
    _readyToGatherEffect = true;
    // Both routines finish by setting _driftState to None, so one left from the last race could
    // cut off a drift of the new one.
    StopBodyRoutines();
    View().GhostMode(false);
    View().OnStartRace();
    if (_playerMode == PlayMode::NormalPlayer) {
        StopRoutine(_IEUINotifyUpdate);
        _IEUINotifyUpdate = StartRoutine(DriftTimeNotifier());
    }
}

void DriftCar::FrameStep() {
    if (!_isStart || _isGoalIn) return;
    FindCompanions();
    const float dt = drift::Time::deltaTime();
    if (_vcr) {
        // The exact comparison works because the countdown below is clamped to exactly 0. One
        // drift input is handled per frame, a press first, then a release, a spin and an automatic
        // release.
        if (_restrictInputTime == 0) {
            if (_vcr->GetFingerDown()) {
                if (_driftState == DriftState::None) DriftStart();
            } else if (_vcr->GetFingerUp()) {
                if (Drift()) {
                    // The recorded position is handed over before the stop, so it is already set
                    // when onStopDrift's listeners run.
                    if (IsReplay() && _bezierCar) _bezierCar->SetReplayProgress(_vcr->GetProgress());
                    DriftStop(StopType::Release);
                }
            } else if (_vcr->GetSpin360()) {
                OnSpin360();
            } else if (_vcr->GetAutoRelease()) {
                OnAutoRelease();
            }
        }
        // The boost ignores the lock.
        if (_vcr->GetUsingBoost() && _bezierCar && !HasFlag(_bezierCar->carState(), BezierCar::CarState::Boosting)) {
            // A replay's tank is filled to just over one gauge, so the recorded boost does not
            // fail for lack of nitro if its own gathering came out lower.
            if (IsReplay() && _boostCar) _boostCar->SetCurBoost(NITRO_GAUGE_MAX + 1.0f);
            onBoost.Invoke();
            View().OnBoost();
        }
    }
    // Counting down after the inputs means the frame that ends the lock still ignores the drift
    // button; the next frame is the first to accept it.
    if (_restrictInputTime > 0) {
        _restrictInputTime = std::max(0.0f, _restrictInputTime - dt);
        if (_restrictInputTime == 0) onDriftEnable.Invoke();
    }
}

void DriftCar::DriftStart() {
    _driftState = _driftState | DriftState::Start;
    onStartDrift.Invoke();
    // A straightening still running from the last drift would end by setting _driftState to None
    // and so stop this new drift.
    StopRoutine(_driftFinishRot);
    View().OnStartDrift();
}

void DriftCar::UpdateDrift(const BezierPoint& point) {
    const float dt = drift::Time::deltaTime();
    const bool right = point.driftDir == BezierPoint::DriftDir::Right;
    const float d = right ? 1.0f : -1.0f;
    // The first frame of a drift fixes its direction from the nearest point. Later points are
    // compared with this _curDir, so a zone of the opposite direction counts as being outside.
    if (!HasFlag(_driftState, DriftState::InitDrift)) {
        _curDir = point.driftDir;
        _rotationDir = d;
        _spinTime = 0;
        _driftState = _driftState | (right ? DriftState::Right : DriftState::Left) | DriftState::InitDrift;
    }
    if (IsReplay()) _rotationDir = d;
    // Only unbroken time outside counts: a single frame back in a matching zone sets the clock to
    // 0 again.
    if (point.driftAble && point.driftDir == _curDir) {
        _spinTime = 0;
    } else {
        _spinTime += dt;
        onSpinning.Invoke();
    }
    const bool boosting = _bezierCar && HasFlag(_bezierCar->carState(), BezierCar::CarState::Boosting);
    // A full boost shortens the tolerance by a fifth, for example from 0.3 s to 0.24 s.
    _CUR_MIN_TIME_FOR_SPIN = boosting ? _MIN_TIME_FOR_SPIN * 0.8f : _MIN_TIME_FOR_SPIN;
    if (CarPresentation* p = Presentation()) {
        p->steering = -_rotationDir;
        p->bodyLocalRotation =
            CarPresentation::Nlerp(p->bodyLocalRotation, Quaternion::Euler(0, _rotationDir * 35.0f, 0), dt * _rotationSpeedDrift);
        View().Steering(-_rotationDir, false);
    }
    // Spin never holds between frames; the test stays as the game has it.
    if (_spinTime <= _CUR_MIN_TIME_FOR_SPIN || HasFlag(_driftState, DriftState::Spin)) {
        // Drift time also grows outside the zone while the tolerance lasts. The gauge is its share
        // of the short boost time, capped at 1: 0.25 s of 0.5 s shows 0.5.
        _driftTime += dt;
        onShortBoostGaugeNiotifyEvent.Invoke(std::min(1.0f, _driftTime / _MIN_TIME_FOR_BOOST));
    } else if (!IsReplay()) {
        // Replays spin or release only when their recording says so.
        if (_isExpertMode) OnSpin360();
        else OnAutoRelease();
    }
}

void DriftCar::UpdateSkid(bool active) {
    if (!_visible) return;
    if (CarPresentation* p = Presentation()) p->skid = active;
    View().UpdateSkid(active, _curDir, _readyToInstantBoost);
}

void DriftCar::UpdateBoost(bool isOn, bool isSuper, bool isShort) {
    if (!_visible) return;
    if (CarPresentation* p = Presentation()) {
        p->boostOn = isOn;
        p->boostSuper = isSuper;
        p->boostShort = isShort;
    }
    View().UpdateBoost(isOn, isSuper, isShort);
}

// Listeners of onStopDrift run first, while _driftTime still holds the drift's length; the short
// boost is decided after them and the clocks are cleared last. Moving the reset up would lose the
// short boost.
void DriftCar::DriftStop(StopType stopType) {
    _driftState = (_driftState & ~DriftState::Start) | DriftState::Finish;
    if (Presentation()) drift::Routines::Start(SmokeOffLater(drift::Ref<DriftCar>(this)));
    onStopDrift.Invoke(stopType);
    StopRoutine(_driftFinishRot);
    View().OnStopDrift();
    if (stopType != StopType::Spin) {
        _driftFinishRot = StartRoutine(StraightenRoutine());
    } else if (gameObject()->activeInHierarchy()) {
        StopRoutine(_spinRoutine);
        _spinRoutine = StartRoutine(SpinRoutine());
        View().OnSpin360();
    }
    // The time must be exceeded, so exactly the minimum earns nothing. OnSpin360 and OnAutoRelease
    // zero _driftTime before they come here, so those endings give no short boost.
    if (_driftTime > _MIN_TIME_FOR_BOOST) {
        onShortBoost.Invoke();
        View().OnBoostShort();
        _driftState = _driftState | DriftState::BoostShort;
    }
    _driftTime = 0;
    _spinTime = 0;
    onDriftTime.Invoke(0);
    onShortBoostGaugeNiotifyEvent.Invoke(0);
    _readyToGatherEffect = true;
    _readyToInstantBoost = false;
    _driftState = DriftState::None;
}

void DriftCar::OnSpin360() {
    _driftTime = 0;
    _driftState = _driftState | DriftState::Spin;
    _spinTime = 0;
    // The lock outlasts SpinRoutine, which takes 0.5 + 0.3 + 0.2 = 1 s and then sets _driftState
    // to None; with a shorter lock that reset could end a newly started drift.
    _restrictInputTime = 1.2f;
    onSpin.Invoke();
    onShake360.Invoke();
    _readyToGatherEffect = true;
    _readyToInstantBoost = false;
    DriftStop(StopType::Spin);
}

// Unlike a spin, this sets no input lock, so a new press can start the next drift right away.
void DriftCar::OnAutoRelease() {
    _driftTime = 0;
    _spinTime = 0;
    _driftState = _driftState | DriftState::AutoRelease;
    onAutoRelease.Invoke();
    _readyToGatherEffect = true;
    _readyToInstantBoost = false;
    DriftStop(StopType::AutoRelease);
}

drift::Routine DriftCar::SpinRoutine() {
    // Take-off: a left drift (body yaw above 180) spins back to 0, a right one on to 360.
    float yaw = 0;
    // With the presentation off the yaw stays 0, so the turn is treated as a right one; this
    // affects only the values passed to the view.
    if (CarPresentation* p = Presentation()) yaw = p->bodyLocalRotation.EulerAngles().y;
    const bool left = yaw > 180.0f;
    const float targetYaw = left ? 0.0f : 360.0f;
    const float tilt = left ? 40.0f : -40.0f;
    const float finalRoll = left ? 0.0f : 360.0f;
    if (CarPresentation* p = Presentation()) {
        p->spinTargetYaw = targetYaw;
        p->spinTilt = tilt;
        p->spinFinalRoll = finalRoll;
    }
    View().SpinTakeOff(targetYaw, tilt);
    co_await drift::Seconds(0.5);
    // Landing.
    View().SpinLanding(finalRoll);
    View().SetSpinSplatter(true);
    if (_visible) {
        View().SetSpinSmoke(true, _curDir == BezierPoint::DriftDir::Right ? -10.0f : 10.0f);
        if (_playerMode == PlayMode::NormalPlayer) View().PlaySound("Bang");
    }
    View().UpdateSkid(true, _curDir, _readyToInstantBoost);
    onShake360.Invoke();
    co_await drift::Seconds(0.3);
    View().UpdateSkid(false, _curDir, _readyToInstantBoost);
    View().SetSpinSplatter(false);
    View().SetSpinSmoke(false, 0);
    co_await drift::Seconds(0.2);
    // The spin's turn has ended where it began: a full circle, no roll.
    if (CarPresentation* p = Presentation()) {
        p->steering = 0;
        p->bodyLocalRotation = Quaternion::identity();
    }
    View().Steering(0, true);
    _driftState = DriftState::None;
}

// The factor p grows by 0.8 per second, so this lasts about 1.25 s. Each step blends from the
// rotation already reached, which makes the turn speed up, and the last line sets the exact
// straight pose.
drift::Routine DriftCar::StraightenRoutine() {
    float p = 0;
    while (p < 1.0f) {
        if (CarPresentation* pr = Presentation()) {
            pr->bodyLocalRotation = CarPresentation::Nlerp(pr->bodyLocalRotation, Quaternion::identity(), p);
            pr->steering = 0;
        }
        View().Steering(0, false);
        co_await drift::NextFrame();
        p += 0.8f * drift::Time::deltaTime();
    }
    if (CarPresentation* pr = Presentation()) pr->bodyLocalRotation = Quaternion::identity();
    View().Steering(0, true);
    _driftState = DriftState::None;
}

// Runs until GoalIn or the next StartRace stops it. The ready flag can lag the real drift time by
// up to about 0.1 s, which does not matter for the boost itself, as DriftStop compares _driftTime
// directly. _readyToGatherEffect limits the effect and sound to once per drift.
drift::Routine DriftCar::DriftTimeNotifier() {
    while (true) {
        co_await drift::Seconds(0.1);
        _readyToInstantBoost = _driftTime > _MIN_TIME_FOR_BOOST;
        if (_readyToInstantBoost && _readyToGatherEffect) {
            View().PlayGatherNitro();
            View().PlaySound("ShortBoostOn");
            _readyToGatherEffect = false;
        }
        if (_driftTime > 0) {
            onDriftTime.Invoke(_driftTime);
            View().OnDrift(_driftTime);
        }
    }
}

float DriftCar::GoalIn() {
    FindCompanions();
    View().GhostMode(false);
    _isGoalIn = true;
    // The clock is read before Stop, because a stopped source answers 0. Without an input source
    // the total is 0.
    float totalTime = _vcr ? _vcr->GetRecordTime() : 0.0f;
    if (_vcr) _vcr->Stop();
    StopRoutine(_IEUINotifyUpdate);
    return totalTime;
}

void DriftCar::GhostMode(bool ghost) { View().GhostMode(ghost); }

void DriftCar::EndRace() { View().OnEndRace(); }

void DriftCar::FinishRace() { View().ResetEffects(); }

void DriftCar::Unload() {
    // Gauge listeners are dropped here and must subscribe again before another race; the other
    // events keep theirs.
    onShortBoostGaugeNiotifyEvent.Clear();
    View().Unload();
}
