#include "race/flow/DriftRaceCamera.h"

#include <algorithm>

using namespace drift;

void DriftRaceCamera::LateUpdate() {
    GameObject* t = target.Get();
    if (!t) return;
    const float dt = Time::deltaTime();
    const Vector3 at = t->transform().position();
    const Quaternion yaw = Quaternion::Euler(0, t->transform().eulerAngles().y + angleOffset, 0);
    const Vector3 wanted = at - (yaw * Vector3::forward()) * distance + Vector3::up() * height;
    const Vector3 now = transform().position();
    const float kh = std::clamp(heightDamping * dt * 10.0f, 0.0f, 1.0f);
    const float kr = std::clamp(rotationDamping * dt * 10.0f, 0.0f, 1.0f);
    Vector3 next = Vector3::Lerp(now, wanted, kr);
    next.y = now.y + (wanted.y - now.y) * kh;
    transform().SetPosition(next);
    transform().LookAt(at);
}
