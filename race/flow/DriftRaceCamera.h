#pragma once
#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/scene3d/CameraShake.h"

// The race camera, on the race scene's main camera. It follows its target
// from a fixed compass direction: the yaw eases toward `angleOffset` and never
// turns with the car; the height eases toward the target's height plus
// `height` (never below 30); the camera stands `distance` behind the target
// along the yaw and looks at it. On top it plays a dip while drifting, a lift
// on a short boost, a larger lift with wind on a boost, and its own list of
// shakes. Everything eases by unscaled time, so it keeps moving while the game
// is paused. It runs in the late step, after the cars moved.
class DriftRaceCamera : public drift::Component {
public:
    static constexpr const char* WindPool = "GameEffectCar";
    static constexpr const char* WindItem = "FX_ParticleWind";
    // The lowest the camera goes.
    static constexpr float MinHeight = 30;

    // Tuning (the race controllers set it at load and start).
    float angleOffset = 0;
    float distance = 25;
    float height = 60;
    float heightDamping = 0.1f;
    float rotationDamping = 0;

    float _driftHeight = 0;
    float _shortBoostHeight = 0;
    float _boostHeight = 0;
    drift::Ref<drift::GameObject> _goWindEffect;
    float _boostEffectWantedHeight = 25;
    float _shortboostEffectWantedHeight = 10;
    float _driftEfffectWantedHeight = -20;
    std::vector<std::shared_ptr<drift::CameraShake>> _shakerList;
    drift::Vector3 _posAddShake, _rotAddShake;
    // A flag, never counted down: 0.3 while a drift is flagged, else 0.
    float _remainDriftTime = 0;
    drift::RoutineHandle _coCameraAction;

    void Target(drift::GameObject* target);
    drift::GameObject* Target() const { return _target.Get(); }
    // As Target, and the wind off.
    void StartGame(drift::GameObject* followTarget);
    // The HUD hub's calls (virtual: a test camera records them).
    virtual void ShakeOnce(std::shared_ptr<drift::CameraShake> shake);
    // Starts the dip when no drift is flagged, then flags one.
    virtual void DriftEffect();
    virtual void StopDrift();
    virtual void ShortBoostEffect();
    virtual void BoostEffect();
    // Caution: damping 30, 0.2 s to height 2 and distance 1; otherwise damping 3,
    // 0.1 s to height 1 and distance 3.5. A running transition stops first.
    void CautionMode(bool caution);
    // Height and distance from their values now toward the wanted ones, linearly
    // over `duration` of unscaled time, exact at the end.
    drift::Routine CoCameraAction(float duration, float wantedHeight, float wantedDistance);
    static drift::Vector3 MultiplyVectors(drift::Vector3 v, drift::Vector3 w);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

private:
    drift::Routine SpawnWind();
    drift::Routine DriftDip();
    drift::Routine ShortBoostLift();
    drift::Routine BoostLift();
    void Wind(bool on);

    drift::Ref<drift::GameObject> _target;
    drift::Transform* _transform = nullptr;
    bool _windPending = false;
};
