#pragma once
#include <string>

#include "race/spline/BezierPoint.h"

struct CarPresentation;

// What a race car shows: its model, effects and sounds. The race core calls it
// while the presentation is on and never reads anything back. Every operation
// does nothing by default; the null view is this base as is.
class CarView {
public:
    virtual ~CarView() = default;

    // The car's model for its id (KelConstants::GetCarName gives the model's name).
    virtual void InitModel(const std::string& /*carId*/, bool /*ghostModel*/) {}
    // The track has been entered: the model starts again, see-through for the ghost.
    virtual void EngineStart(bool /*ghostModel*/) {}
    virtual void OnStartRace() {}
    virtual void OnEndRace() {}
    virtual void ResetEffects() {}
    virtual void Unload() {}
    virtual void Setvisible(bool /*view*/) {}
    virtual void SetNightMode(bool /*night*/) {}
    virtual void GhostMode(bool /*ghost*/) {}

    virtual void Steering(float /*steerDirection*/, bool /*immediately*/) {}
    virtual void UpdateSkid(bool /*active*/, BezierSolution::BezierPoint::DriftDir /*dir*/, bool /*readyToInstantBoost*/) {}
    virtual void UpdateBoost(bool /*isOn*/, bool /*isSuper*/, bool /*isShort*/) {}
    virtual void OnStartDrift() {}
    virtual void OnStopDrift() {}
    virtual void OnDrift(float /*driftTime*/) {}
    virtual void OnSpin360() {}
    virtual void OnBoostShort() {}
    virtual void OnBoost() {}
    virtual void PlayGatherNitro() {}
    virtual void PlaySound(const char* /*soundName*/) {}

    // The spin: take-off (yaw over 1 s, tilt over 0.4 s, lift 1.2 over 0.5 s),
    // landing (roll to its final value, body down, dirt and smoke), settled.
    virtual void SpinTakeOff(float /*targetYaw*/, float /*tilt*/) {}
    virtual void SpinLanding(float /*finalRoll*/) {}
    virtual void SetSpinSplatter(bool /*emitting*/) {}
    virtual void SetSpinSmoke(bool /*emitting*/, float /*sideForce*/) {}

    // Once per racing frame, after the car has moved.
    virtual void Pose(const CarPresentation& /*presentation*/) {}
};
