#include "platform/scene3d/Physics.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene3d/BoxCollider.h"
#include "platform/scene3d/Matrix4x4.h"

namespace drift {

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace {

// Ray against one box in the box's local space (slab method).
bool HitBox(const BoxCollider& box, Vector3 origin, Vector3 dir, float maxDistance, RaycastHit& out) {
    Transform& t = box.transform();
    Matrix4x4 toWorld = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
    Matrix4x4 toLocal = toWorld.Inverse();
    Vector3 o = toLocal.MultiplyPoint3x4(origin);
    Vector3 d = toLocal.MultiplyVector(dir); // not normalised: the ray parameter stays in world units
    Vector3 lo = box.center - box.size * 0.5f, hi = box.center + box.size * 0.5f;
    float tMin = 0, tMax = maxDistance;
    int axisHit = -1;
    float sign = 0;
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, la[3] = {lo.x, lo.y, lo.z}, ha[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(da[a]) < 1e-12f) {
            if (oa[a] < la[a] || oa[a] > ha[a]) return false;
            continue;
        }
        float t1 = (la[a] - oa[a]) / da[a], t2 = (ha[a] - oa[a]) / da[a];
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tMin) {
            tMin = t1;
            axisHit = a;
            sign = s;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    out.distance = tMin;
    out.point = origin + dir * tMin;
    Vector3 n{};
    if (axisHit == 0) n = {sign, 0, 0};
    if (axisHit == 1) n = {0, sign, 0};
    if (axisHit == 2) n = {0, 0, sign};
    out.normal = axisHit < 0 ? -dir : (t.rotation() * n).Normalized();
    out.collider = const_cast<BoxCollider*>(&box);
    return true;
}

} // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask) {
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0) return false;
    RaycastHit best;
    bool found = false;
    for (BoxCollider* box : Engine::FindObjectsOfType<BoxCollider>()) {
        if (!box->enabled()) continue;
        int layer = box->gameObject()->layer();
        if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) continue;
        RaycastHit h;
        if (HitBox(*box, origin, dir, maxDistance, h) && (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    if (found && hit) *hit = best;
    return found;
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit* hit, int layerMask) {
    Vector3 d = end - start;
    float len = d.Magnitude();
    if (len < 1e-9f) return false;
    return Raycast(start, d, hit, len, layerMask);
}

} // namespace drift
