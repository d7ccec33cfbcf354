/*
 * Places developer cameras and followers relative to a target's transform. The cameras work in
 * LateUpdate, so they see the position the target reached during the frame's updates. The
 * smooth-follow camera works in layers: position and look direction first, then boost and drift
 * height shifts, then shake offsets. The orbiting controller builds its rotation from angles it
 * accumulates out of the target's movement, and StartGame seeds the previous position so that the
 * first step does not count as a jump.
 */
#include "tools/bots/DeveloperCameras.h"

#include <algorithm>
#include <cmath>

#include "platform/scene3d/Camera.h"

using namespace drift;

namespace dev_cameras {

// Turns the short way round: from 350 to 10 the difference -340 repeats to 20, so t = 0.5 gives
// 360; from 10 to 350 it becomes 340, then -20. The result is not wrapped back into 0 to 360.
float LerpAngle(float a, float b, float t) {
    float delta = Mathf::Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Mathf::Clamp01(t);
}

Vector3 MultiplyVectors(Vector3 v, Vector3 w) { return {v.x * w.x, v.y * w.y, v.z * w.z}; }

} // namespace dev_cameras

namespace {
constexpr double kEpsilon = 1e-6; // a wait of W is over at W - 1e-6, as the engine's
// Uses yaw alone, so the direction stays level and backing off along it does not change height.
Vector3 Forward(float yaw) { return Quaternion::Euler(0, yaw, 0) * Vector3::forward(); }
} // namespace

// ---- CameraSmoothFollow ----

void CameraSmoothFollow::Target(GameObject* target) {
    _target = target;
    _offset = {0, -7, 10};
}

void CameraSmoothFollow::ShakeOnce(std::shared_ptr<CameraShake> instance) {
    if (instance) _shakerList.push_back(std::move(instance));
}

void CameraSmoothFollow::CautionMode(bool caution) {
    // The running move has to stop first, or two routines would write height and distance in the
    // same frame.
    StopRoutine(_coCameraAction);
    heightDamping = caution ? 30 : 3;
    _coCameraAction = caution ? StartRoutine(CoCameraAction(0.2f, 2, 1)) : StartRoutine(CoCameraAction(0.1f, 1, 3.5f));
}

Routine CameraSmoothFollow::CoCameraAction(float duration, float wantedHeight, float wantedDistance) {
    // Starting from the current values lets a mode change halfway through a move continue without
    // a jump.
    const float startHeight = height, startDistance = distance;
    double e = 0;
    // With a duration of 0.2 s and frames of 0.05 s, t runs 0.25, 0.5, 0.75, 1. A zero duration
    // skips the loop and applies the wanted values at once.
    while (e < duration - kEpsilon) {
        co_await NextFrame();
        e += Time::deltaTimeAsDouble();
        const float t = static_cast<float>(std::min(e / duration, 1.0));
        height = Mathf::Lerp(startHeight, wantedHeight, t);
        distance = Mathf::Lerp(startDistance, wantedDistance, t);
    }
    // The tolerance can end the loop with t just under 1, so the exact values are set here.
    height = wantedHeight;
    distance = wantedDistance;
}

void CameraSmoothFollow::Start() {
    // Only the height is put in place here; x and z follow in the first LateUpdate.
    if (GameObject* t = _target.Get()) {
        Vector3 p = transform().position();
        p.y = t->transform().position().y + height;
        transform().SetPosition(p);
    }
}

void CameraSmoothFollow::LateUpdate() {
    GameObject* target = _target.Get();
    if (!target) return;
    Transform& self = transform();
    const float dt = Time::deltaTime();
    const Vector3 at = target->transform().position();

    // The goal is the fixed heading angleOffset; the target's own yaw plays no part, unlike in
    // CameraSmoothFollow2D.
    const float yaw = dev_cameras::LerpAngle(self.eulerAngles().y, angleOffset, rotationDamping * dt);
    // At 60 frames per second a heightDamping of 3 closes 5% of the height gap per frame, and the
    // 30 of caution mode closes half.
    const float y = Mathf::Lerp(self.position().y, at.y + height, heightDamping * dt);
    // Backed off from the target itself, so the camera settles `distance` behind it.
    Vector3 position = at - Forward(yaw) * distance;
    position.y = y;
    self.SetPosition(position);
    self.LookAt(at);

    if (_remainBoosTime > 0) {
        // The seconds left serve as the height offset: with 0.5 left the camera sits 0.5 higher,
        // sinking back as time runs out. The max keeps the last, negative remainder from pushing
        // it down.
        _remainBoosTime -= dt;
        self.SetLocalPosition(self.localPosition() + Vector3{0, std::max(_remainBoosTime, 0.0f), 0});
    }
    if (_remainDriftTime > 0) {
        // The same scheme downwards; equal boost and drift times cancel out.
        _remainDriftTime -= dt;
        self.SetLocalPosition(self.localPosition() - Vector3{0, std::max(_remainDriftTime, 0.0f), 0});
    }

    if (_shakerList.empty()) return;
    _posAddShake = Vector3();
    _rotAddShake = Vector3();
    // erase already returns the next element, so the iterator advances only when nothing was
    // removed. An inactive shake without deleteOnInactive stays in the list.
    for (auto it = _shakerList.begin(); it != _shakerList.end();) {
        CameraShake& shake = **it;
        const CameraShakeState state = shake.currentState();
        if (state != CameraShakeState::Inactive) {
            _posAddShake = _posAddShake + MultiplyVectors(shake.UpdateShake(), shake.positionInfluence);
            _rotAddShake = _rotAddShake + MultiplyVectors(shake.UpdateShake(), shake.rotationInfluence);
        } else if (shake.deleteOnInactive) {
            it = _shakerList.erase(it);
            continue;
        }
        ++it;
    }
    // Added after LookAt, which would otherwise overwrite the rotation part.
    self.SetLocalPosition(self.localPosition() + _posAddShake);
    self.SetLocalEulerAngles(self.localEulerAngles() + _rotAddShake);
}

// ---- CameraSmoothFollow2D ----

void CameraSmoothFollow2D::Target(GameObject* target) {
    _target = target;
    _offset = {0, -7, 10};
}

void CameraSmoothFollow2D::LateUpdate() {
    GameObject* target = _target.Get();
    if (!target) return;
    Transform& self = transform();
    const float dt = Time::deltaTime();
    const Vector3 at = target->transform().position();
    // The goal includes the target's yaw, so the camera swings round behind it as it turns.
    const float yaw =
        dev_cameras::LerpAngle(self.eulerAngles().y, target->transform().eulerAngles().y + angleOffset, rotationDamping * dt);
    const float y = Mathf::Lerp(self.position().y, at.y + height, heightDamping * dt);
    Vector3 position = at - Forward(yaw) * distance;
    position.y = y;
    self.SetPosition(position);
    self.LookAt(at);
}

// ---- CameraForScreenShot ----

void CameraForScreenShot::LateUpdate() {
    GameObject* target = _target.Get();
    if (!target) return;
    const Vector3 at = target->transform().position();
    // No damping: the pose depends only on where the target is now, not on earlier frames.
    Vector3 position = at - Forward(target->transform().eulerAngles().y + angleOffset) * distance;
    position.y = at.y + height;
    transform().SetPosition(position);
    transform().LookAt(at);
}

// ---- CameraController ----

void CameraController::Awake() {
    // xPos holds yaw and yPos pitch, so Euler(yPos, xPos, 0) in OnUpdateMove continues from the
    // starting view.
    const Vector3 e = transform().eulerAngles();
    xPos = e.y;
    yPos = e.x;
}

void CameraController::StartGame() {
    GameObject* t = target.Get();
    if (!t) return;
    dist = _distMin;
    _currentTargetPosition = _previousTargetPosition = t->transform().position();
    shaker = std::make_shared<CameraShake>(1.0f, 5.0f, 1.0f);
    shaker->positionInfluence = _defaultPosInfluence;
    shaker->rotationInfluence = _defaultRotInfluence;
}

// With _distMin 5, a distOnMoving of 2 gives 7 and one of -2 still gives 5.
float CameraController::Dist() const { return std::max(_distMin, _distMin + distOnMoving); }

// Corrects by one turn at most before clamping: -370 becomes -10, while -360 stays as it is.
float CameraController::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return Mathf::Clamp(angle, min, max);
}

void CameraController::OnUpdateMove(Vector3 pos) {
    const float dt = Time::deltaTime();
    _currentTargetPosition = pos;
    _deltaPos = _previousTargetPosition - _currentTargetPosition;
    dist = Mathf::Lerp(dist, Dist(), 5 * dt);
    xPos += _deltaPos.x * xSpeed * dt;
    // The delta is previous minus current, so it is positive when the target drops. With a
    // positive ySpeed, a drop above 0.01 in a frame raises the pitch; anything else, standing
    // still included, lowers it towards yMinLimit.
    const float k = _deltaPos.y > 0.01f ? 0.1f : -0.3f;
    yPos += k * ySpeed * dt;
    yPos = ClampAngle(yPos, yMinLimit, yMaxLimit);
    const Quaternion rotation = Quaternion::Euler(yPos, xPos, 0);
    transform().SetRotation(rotation);
    // Stepping back by dist along the rotated z axis keeps the target in the centre of the view.
    transform().SetPosition(_currentTargetPosition + rotation * Vector3{0, 0, -dist});
    _previousTargetPosition = _currentTargetPosition;
}

void CameraController::LateUpdate() {
    if (GameObject* t = target.Get()) OnUpdateMove(t->transform().position());
    if (!shaker || shakeState == CameraShakeState::Inactive) return;
    _posAddShake = MultiplyVectors(shaker->UpdateShake(), shaker->positionInfluence);
    _rotAddShake = MultiplyVectors(shaker->UpdateShake(), shaker->rotationInfluence);
    transform().SetLocalPosition(transform().localPosition() + _posAddShake);
    transform().SetLocalEulerAngles(transform().localEulerAngles() + _rotAddShake);
}

// ---- CameraLookDown ----

void CameraLookDown::Awake() {
    const Vector3 e = transform().eulerAngles();
    xPos = e.y;
    yPos = e.x;
}

void CameraLookDown::StartGame() {
    GameObject* t = target.Get();
    if (!t) return;
    dist = _distMin;
    _currentTargetPosition = _previousTargetPosition = t->transform().position();
}

float CameraLookDown::Dist() const { return std::max(_distMin, _distMin + distOnMoving); }

void CameraLookDown::LateUpdate() {
    GameObject* t = target.Get();
    if (!t) return;
    _currentTargetPosition = t->transform().position();
    // Pitch stays at yMinLimit and the distance at _distMin, with no smoothing.
    yPos = yMinLimit;
    const Quaternion rotation = Quaternion::Euler(yMinLimit, t->transform().eulerAngles().x, 0);
    transform().SetRotation(rotation);
    transform().SetPosition(_currentTargetPosition + rotation * Vector3{0, 0, -_distMin});
    _previousTargetPosition = _currentTargetPosition;
}

// ---- Camera2D ----

void Camera2D::LateUpdate() {
    GameObject* area = Area.Get();
    if (!area) return;
    const Vector3 p = area->transform().position(), s = area->transform().localScale();
    // An exact comparison: Set runs only when the area's position or scale changed.
    if (p.x == CurrentPosition.x && p.y == CurrentPosition.y && p.z == CurrentPosition.z && s.x == CurrentScale.x &&
        s.y == CurrentScale.y && s.z == CurrentScale.z)
        return;
    CurrentPosition = p;
    CurrentScale = s;
    Set();
}

void Camera2D::Set() {
    GameObject* area = Area.Get();
    Camera* camera = Camera::main();
    if (!area || !camera) return;
    const Vector3 scale = area->transform().localScale();
    const float w = static_cast<float>(Camera::screenWidth()), h = static_cast<float>(Camera::screenHeight());
    const float rw = w / (scale.x * 100), rh = h / (scale.y * 100);
    // The size is half the visible height. For a 10 by 5 area on a 1000 by 1000 screen, rw = 1 and
    // rh = 2, so 2.5 grows to 5 and the full width fits; at 2000 by 1000 both are 2 and it stays
    // 2.5.
    camera->orthographicSize = rw >= rh ? scale.y / 2 : scale.y / 2 * rh / rw;
    const Vector3 a = area->transform().position();
    // The depth of the z = 0 plane puts the viewport's centre on that plane, so its x and y offset
    // from the area is the shift needed.
    const float depth = camera->WorldToViewportPoint({a.x, a.y, 0}).z;
    const Vector3 centre = camera->ViewportToWorldPoint({0.5f, 0.5f, depth});
    transform().SetPosition(transform().position() + Vector3{a.x - centre.x, a.y - centre.y, -centre.z});
}

// ---- CameraMove ----

void CameraMove::Start() { _transFormCamera = &transform(); }

void CameraMove::Move(Vector3 /*dest*/) {
    if (_transFormCamera) (void)_transFormCamera->localPosition();
}

// ---- TargetFollower ----

void TargetFollower::OnEnable() {
    _thisTrans = &transform();
    _followTotalTime = 0;
}

// The modes have a fixed precedence: immediate, smooth, timed, then a plain jump to the goal.
void TargetFollower::Follow(bool immediately) {
    GameObject* target = _targetTrans.Get();
    if (!target) return;
    if (!_thisTrans) _thisTrans = &transform();
    const Vector3 current = _thisTrans->position();
    const Vector3 goal = target->transform().position() + offsetFollow;
    Vector3 next;
    if (immediately) {
        next = goal;
    } else if (smooth) {
        // A frame of 0.02 s with smoothFactor 5 covers a tenth of the gap; the clamp prevents
        // overshooting on long frames.
        next = current + (goal - current) * Mathf::Clamp01(Time::deltaTime() * smoothFactor);
    } else if (useFollowTime) {
        _followTotalTime = std::min(_followTotalTime + Time::deltaTimeAsDouble(), static_cast<double>(followTime));
        // A followTime of zero counts as already over, which also avoids the division.
        const double f = followTime > 0 ? _followTotalTime / followTime : 1.0;
        // Summed frame times reach the follow time within the engine's wait tolerance.
        const float t = f >= 1.0 - kEpsilon ? 1.0f : Mathf::Clamp01(static_cast<float>(f));
        // The fraction applies to the gap still left, not to the original one. Once the time is
        // up, each call lands on the goal until OnEnable restarts the clock.
        next = current + (goal - current) * t;
    } else {
        next = goal;
    }
    // An axis that is switched off keeps its current coordinate, even in an immediate follow.
    _thisTrans->SetPosition({xFollow ? next.x : current.x, yFollow ? next.y : current.y, zFollow ? next.z : current.z});
}
