/*
 * Moves the race camera in the late step from a wanted height, a distance and a yaw, then adds the
 * shakes on top. Effects do not move the camera themselves: their routines write separate height
 * offsets, which LateUpdate sums. The drift flag links DriftEffect, StopDrift and LateUpdate,
 * which eases the dip away once the flag is cleared.
 */
#include "race/flow/DriftRaceCamera.h"

#include <algorithm>
#include <cmath>

#include "app/util/Easing.h"
#include "platform/pool/Pools.h"

using namespace drift;

namespace {

// The angle from a toward b along the shorter arc, t clamped to [0, 1].
float LerpAngle(float a, float b, float t) {
    // From 350 to 10 the difference repeats to 20, so the angle grows; from 10 to 350 it is 340,
    // which becomes -20.
    float delta = Mathf::Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Mathf::Clamp01(t);
}

// Unscaled time summed like the engine's waits: a wait of W is over at W - 1e-6.
constexpr double kEpsilon = 1e-6;

} // namespace

void DriftRaceCamera::Target(GameObject* target) {
    _target = target;
    _transform = &transform();
}

void DriftRaceCamera::StartGame(GameObject* followTarget) {
    Target(followTarget);
    Wind(false);
}

void DriftRaceCamera::ShakeOnce(std::shared_ptr<CameraShake> shake) {
    if (shake) _shakerList.push_back(std::move(shake));
}

void DriftRaceCamera::DriftEffect() {
    // Repeated calls during one drift find the flag set and do not start a second dip.
    if (_remainDriftTime == 0) StartRoutine(DriftDip());
    _remainDriftTime = 0.3f;
}

void DriftRaceCamera::StopDrift() { _remainDriftTime = 0; }

void DriftRaceCamera::ShortBoostEffect() { StartRoutine(ShortBoostLift()); }

void DriftRaceCamera::BoostEffect() { StartRoutine(BoostLift()); }

void DriftRaceCamera::CautionMode(bool caution) {
    // Two transitions running together would both write height and distance.
    StopRoutine(_coCameraAction);
    if (caution) {
        heightDamping = 30;
        _coCameraAction = StartRoutine(CoCameraAction(0.2f, 2, 1));
    } else {
        heightDamping = 3;
        _coCameraAction = StartRoutine(CoCameraAction(0.1f, 1, 3.5f));
    }
}

Routine DriftRaceCamera::CoCameraAction(float duration, float wantedHeight, float wantedDistance) {
    const float startHeight = height, startDistance = distance;
    double e = 0;
    while (true) {
        co_await NextFrame();
        e += Time::unscaledDeltaTimeAsDouble();
        // Leaving before the interpolation lets the lines after the loop set the exact end values,
        // even when the last frame overshoots the duration.
        if (e >= duration - kEpsilon) break;
        const float t = static_cast<float>(e / duration);
        height = Mathf::Lerp(startHeight, wantedHeight, t);
        distance = Mathf::Lerp(startDistance, wantedDistance, t);
    }
    height = wantedHeight;
    distance = wantedDistance;
}

Vector3 DriftRaceCamera::MultiplyVectors(Vector3 v, Vector3 w) { return {v.x * w.x, v.y * w.y, v.z * w.z}; }

// ---- the effects ----

Routine DriftRaceCamera::DriftDip() {
    constexpr double kDuration = 0.4;
    double e = 0;
    while (e < kDuration - kEpsilon) {
        co_await NextFrame();
        e += Time::unscaledDeltaTimeAsDouble();
        _driftHeight = Easing::easeOutQuint(0, _driftEfffectWantedHeight, static_cast<float>(e / kDuration));
    }
    // The last frame can carry the time past 0.4 s, where the ease goes below -20; the larger
    // value holds the dip at its limit.
    _driftHeight = std::max(_driftHeight, _driftEfffectWantedHeight);
}

Routine DriftRaceCamera::ShortBoostLift() {
    constexpr float kDuration = 0.4f;
    float r = kDuration;
    // The remaining time drives the ease, so it plays backwards: the lift starts near its full
    // height and falls to 0. Clamping the ratio at 0 makes the last step end there.
    while (r > 0) {
        r -= Time::unscaledDeltaTime();
        _shortBoostHeight = Easing::easeOutExpo(0, _shortboostEffectWantedHeight, std::max(r / kDuration, 0.0f));
        co_await NextFrame();
    }
}

Routine DriftRaceCamera::BoostLift() {
    constexpr float kDuration = 0.8f;
    Wind(true);
    float r = kDuration;
    while (r > 0) {
        r -= Time::unscaledDeltaTime();
        _boostHeight = Easing::easeOutExpo(0, _boostEffectWantedHeight, std::max(r / kDuration, 0.0f));
        co_await NextFrame();
    }
    // The wind outlasts the 0.8 s lift by this wait.
    co_await Seconds(0.3);
    Wind(false);
}

void DriftRaceCamera::Wind(bool on) {
    // The reference is empty until the wind has been spawned, and the call then does nothing.
    if (GameObject* wind = _goWindEffect.Get()) wind->SetActive(on);
}

// ---- the wind ----

void DriftRaceCamera::OnEnable() {
    // The pending flag covers the second before the spawn, when a disable and enable would
    // otherwise queue another wind.
    if (_goWindEffect || _windPending) return;
    _windPending = true;
    StartRoutine(SpawnWind());
}

void DriftRaceCamera::OnDisable() { Wind(false); }

Routine DriftRaceCamera::SpawnWind() {
    co_await Seconds(1);
    // Cleared before the pool is checked, so a failed spawn can be tried again at the next enable.
    _windPending = false;
    if (_goWindEffect || !Pools::PoolExists(WindPool)) co_return;
    if (GameObject* wind = Pools::Spawn(WindPool, WindItem, &transform())) {
        _goWindEffect = wind;
        wind->SetActive(false);
    }
}

// ---- following ----

void DriftRaceCamera::Start() {
    _transform = &transform();
    if (GameObject* t = _target.Get()) {
        Vector3 p = _transform->position();
        // The height jumps to its place once at the start; later changes are eased.
        p.y = t->transform().position().y + height;
        _transform->SetPosition(p);
    }
}

void DriftRaceCamera::LateUpdate() {
    GameObject* target = _target.Get();
    if (!target) return;
    if (!_transform) _transform = &transform();
    Transform& self = *_transform;
    const float dt = Time::unscaledDeltaTime();
    const Vector3 at = target->transform().position();

    // The offsets are summed before the floor applies: a target at 0 with height 65 and a full dip
    // gives 45, while a height of 2 gives 30.
    const float wantedHeight = std::max(at.y + height + _driftHeight + _boostHeight + _shortBoostHeight, MinHeight);
    const float yaw = LerpAngle(self.eulerAngles().y, angleOffset, rotationDamping * dt);
    // The damping times the frame time is the share covered in this frame: 3 at 1/60 s covers a
    // twentieth of the gap.
    const float newHeight = Mathf::Lerp(self.position().y, wantedHeight, heightDamping * dt);
    Vector3 position = at - (Quaternion::Euler(0, yaw, 0) * Vector3::forward()) * distance;
    // The eased height replaces the one from the offset. The position must be set before LookAt,
    // which aims from it.
    position.y = newHeight;
    self.SetPosition(position);
    self.LookAt(at);

    if (_remainDriftTime == 0 && _driftHeight != 0) {
        _driftHeight = Mathf::Lerp(_driftHeight, 0, 5 * dt);
        // The easing alone only approaches 0, so a dip smaller than 0.1 is snapped to it, which
        // also ends this branch.
        if (_driftHeight > -0.1f) _driftHeight = 0;
    }

    if (_shakerList.empty()) return;
    _posAddShake = Vector3();
    _rotAddShake = Vector3();
    for (auto it = _shakerList.begin(); it != _shakerList.end();) {
        CameraShake& shake = **it;
        const CameraShakeState state = shake.currentState();
        // Erasing returns the next element, so the loop continues without a step. Inactive shakes
        // without deleteOnInactive stay listed and add nothing.
        if (state == CameraShakeState::Inactive && shake.deleteOnInactive) {
            it = _shakerList.erase(it);
            continue;
        }
        if (state != CameraShakeState::Inactive) {
            _posAddShake = _posAddShake + MultiplyVectors(shake.UpdateShake(), shake.positionInfluence);
            _rotAddShake = _rotAddShake + MultiplyVectors(shake.UpdateShake(), shake.rotationInfluence);
        }
        ++it;
    }
    // Shakes are added last because SetPosition and LookAt above would overwrite them.
    self.SetLocalPosition(self.localPosition() + _posAddShake);
    self.SetLocalEulerAngles(self.localEulerAngles() + _rotAddShake);
}
