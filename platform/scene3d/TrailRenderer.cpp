/*
 * Ages out old points, then lays a new one once the object has moved far enough from the newest.
 */
#include "platform/scene3d/TrailRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace drift {

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    // Runs before the emitting check, so a trail that stopped emitting still fades.
    std::erase_if(points_, [&](const Point& p) { return now - p.time >= time; });
    if (!emitting) return;
    Vector3 pos = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, pos) >= minVertexDistance) points_.push_back({pos, now});
}

} // namespace drift
