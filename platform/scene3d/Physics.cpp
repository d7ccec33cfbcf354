/*
 * Answers ray, line and ball casts by testing each matching collider in turn, with no spatial
 * index. Raycast keeps the nearest hit and Linecast is a Raycast limited to the segment's length,
 * while SphereCastAll collects every hit and sorts by distance. Boxes are handled in their own
 * local space and spheres in world space. The helpers expect a unit direction, which the public
 * casts prepare, so every distance is in world units.
 */
#include "platform/scene3d/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene3d/BoxCollider.h"
#include "platform/scene3d/Matrix4x4.h"

namespace drift {

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace {

Matrix4x4 ToWorld(const Component& c) {
    Transform& t = c.transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
}

// Ray against one box in the box's local space (slab method).
bool HitBox(const BoxCollider& box, Vector3 origin, Vector3 dir, float maxDistance, RaycastHit& out) {
    Transform& t = box.transform();
    // Moving the ray into local space makes the turned, scaled box axis-aligned, so each axis can
    // be tested alone.
    Matrix4x4 toLocal = ToWorld(box).Inverse();
    Vector3 o = toLocal.MultiplyPoint3x4(origin);
    Vector3 d = toLocal.MultiplyVector(dir); // not normalised: the ray parameter stays in world units
    Vector3 lo = box.center - box.size * 0.5f, hi = box.center + box.size * 0.5f;
    float tMin = 0, tMax = maxDistance;
    // Stays -1 when the ray starts inside the box, as no face is entered; the normal is then the
    // reversed ray direction.
    int axisHit = -1;
    float sign = 0;
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, la[3] = {lo.x, lo.y, lo.z}, ha[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces would divide by almost zero. It either misses
        // outright or the axis sets no limit.
        if (std::fabs(da[a]) < 1e-12f) {
            if (oa[a] < la[a] || oa[a] > ha[a]) return false;
            continue;
        }
        // Entry and exit distances for this axis. With a size 1 box at scale 2 and the origin 10
        // units from its centre, local o is -5 and d is 0.5, so t1 = (-0.5 + 5) / 0.5 = 9, the
        // world distance to the face.
        float t1 = (la[a] - oa[a]) / da[a], t2 = (ha[a] - oa[a]) / da[a];
        // Entering by the low face gives a normal towards minus; the swap means the ray came from
        // the high side.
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
        // The ray has left one slab before entering another. This also rejects boxes behind the
        // origin, whose exit is negative, and boxes beyond maxDistance, where tMax began.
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

struct WorldSphere {
    Vector3 centre;
    float radius;
};

WorldSphere SphereInWorld(const SphereCollider& s) {
    Vector3 scale = s.transform().lossyScale();
    // Absolute values keep the radius positive under mirrored scales: scale (1, -3, 2) turns
    // radius 0.5 into 1.5.
    float k = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return {ToWorld(s).MultiplyPoint3x4(s.center), std::fabs(s.radius) * k};
}

// First t in [0, maxDistance] where |origin + dir·t − centre| <= radius (dir is a unit vector).
bool RaySphere(Vector3 origin, Vector3 dir, float maxDistance, Vector3 centre, float radius, float& tHit) {
    Vector3 m = origin - centre;
    // With a unit dir the contact solves t² + 2bt + c = 0. For a centre 5 ahead and radius 1, c =
    // 24, b = -5 and disc = 1, so t = 5 - 1 = 4. A c of zero or less means the start already
    // touches the ball.
    float c = Vector3::Dot(m, m) - radius * radius;
    if (c <= 0) {
        tHit = 0;
        return true;
    }
    float b = Vector3::Dot(m, dir);
    if (b > 0) return false; // outside and moving away
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    tHit = std::max(0.0f, t);
    return true;
}

bool HitSphere(const SphereCollider& s, Vector3 origin, Vector3 dir, float maxDistance, RaycastHit& out) {
    WorldSphere w = SphereInWorld(s);
    float t = 0;
    if (!RaySphere(origin, dir, maxDistance, w.centre, w.radius, t)) return false;
    out.distance = t;
    out.point = origin + dir * t;
    // RaySphere returns exactly 0 for a start inside, where the direction from the centre may have
    // no length.
    out.normal = t == 0 ? -dir : (out.point - w.centre).Normalized();
    out.collider = const_cast<SphereCollider*>(&s);
    return true;
}

// The point of a (turned, scaled) box nearest to p, in world space.
Vector3 ClosestPointOnBox(const BoxCollider& box, const Matrix4x4& toWorld, const Matrix4x4& toLocal, Vector3 p) {
    // Clamping each local axis gives the nearest world point even under uneven scale, because
    // scale and rotation keep the box's axes at right angles.
    Vector3 l = toLocal.MultiplyPoint3x4(p);
    Vector3 lo = box.center - box.size * 0.5f, hi = box.center + box.size * 0.5f;
    // The bounds are ordered first because std::clamp is undefined when low exceeds high, as a
    // negative size would make it.
    Vector3 c{std::clamp(l.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
              std::clamp(l.y, std::min(lo.y, hi.y), std::max(lo.y, hi.y)),
              std::clamp(l.z, std::min(lo.z, hi.z), std::max(lo.z, hi.z))};
    return toWorld.MultiplyPoint3x4(c);
}

// Ball against box: the ball's gap to the box along the sweep is convex in t,
// so its smallest value is found by a ternary search and the first contact by
// bisection before it.
bool SweepBox(const BoxCollider& box, Vector3 origin, float radius, Vector3 dir, float maxDistance, RaycastHit& out) {
    Matrix4x4 toWorld = ToWorld(box), toLocal = toWorld.Inverse();
    // Above zero the ball is clear of the box; at or below zero it touches.
    auto gap = [&](float t) {
        Vector3 c = origin + dir * t;
        return Vector3::Distance(c, ClosestPointOnBox(box, toWorld, toLocal, c)) - radius;
    };
    float tContact = 0;
    if (gap(0) > 0) {
        // Contact can only happen before the ball's centre passes the box's bounding ball.
        Vector3 half = box.size * 0.5f, mid = toWorld.MultiplyPoint3x4(box.center);
        // The farthest corner from the centre gives the radius of the bounding ball.
        float bound = 0;
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 l = box.center + Vector3{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                             corner & 4 ? half.z : -half.z};
            bound = std::max(bound, Vector3::Distance(toWorld.MultiplyPoint3x4(l), mid));
        }
        float enter = 0;
        if (!RaySphere(origin, dir, maxDistance, mid, bound + radius, enter)) return false;
        // The upper limit lies past the bounding ball. With its centre 20 ahead, bound 1.73 and
        // radius 0.5, hi is 22.23 even if maxDistance is 1e30, a range that 100 search steps could
        // not narrow enough.
        float lo = 0, hi = std::min(maxDistance, Vector3::Dot(mid - origin, dir) + bound + radius);
        if (hi <= 0) return false;
        for (int i = 0; i < 100 && hi - lo > 1e-5f; ++i) {
            float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (gap(m1) < gap(m2)) hi = m2;
            else lo = m1;
        }
        float tMin = (lo + hi) * 0.5f;
        // Even the closest approach leaves a gap; the tolerance lets a grazing touch through
        // despite search error.
        if (gap(tMin) > 1e-5f) return false;
        // The gap is positive at a throughout, and b holds the touching side, so b is the contact
        // distance.
        float a = 0, b = tMin;
        for (int i = 0; i < 100 && b - a > 1e-6f; ++i) {
            float m = (a + b) * 0.5f;
            if (gap(m) > 0) a = m;
            else b = m;
        }
        tContact = b;
    }
    Vector3 c = origin + dir * tContact;
    out.distance = tContact;
    out.point = ClosestPointOnBox(box, toWorld, toLocal, tContact == 0 ? origin : c);
    Vector3 n = c - out.point;
    // The normal points from the box to the ball's centre. A centre inside the box is its own
    // nearest point, so the reversed sweep direction stands in.
    out.normal = n.SqrMagnitude() > 1e-12f ? n.Normalized() : -dir;
    out.collider = const_cast<BoxCollider*>(&box);
    return true;
}

bool SweepSphere(const SphereCollider& s, Vector3 origin, float radius, Vector3 dir, float maxDistance, RaycastHit& out) {
    WorldSphere w = SphereInWorld(s);
    float t = 0;
    // Growing the target by the ball's radius turns the sweep into a ray test. A target of radius
    // 1 centred 10 ahead meets a ball of 0.5 at t = 8.5, and the contact point below lies at 9, on
    // the target's real surface.
    if (!RaySphere(origin, dir, maxDistance, w.centre, w.radius + radius, t)) return false;
    Vector3 c = origin + dir * t;
    Vector3 towards = (t == 0 ? origin : c) - w.centre;
    Vector3 n = towards.SqrMagnitude() > 1e-12f ? towards.Normalized() : -dir;
    out.distance = t;
    out.point = w.centre + n * w.radius;
    out.normal = n;
    out.collider = const_cast<SphereCollider*>(&s);
    return true;
}

bool OnMask(const Collider& c, int layerMask) {
    if (!c.enabled()) return false;
    int layer = c.gameObject()->layer();
    // The range test comes before the shift, which is undefined for a negative or too large layer.
    return layer >= 0 && layer <= 31 && (layerMask & (1 << layer)) != 0;
}

} // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask) {
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0) return false;
    RaycastHit best;
    bool found = false;
    auto consider = [&](const RaycastHit& h) {
        // The strict comparison keeps the first of equal hits, so a box wins over a sphere at the
        // same distance.
        if (!found || h.distance < best.distance) {
            best = h;
            found = true;
        }
    };
    for (BoxCollider* box : Engine::FindObjectsOfType<BoxCollider>()) {
        RaycastHit h;
        if (OnMask(*box, layerMask) && HitBox(*box, origin, dir, maxDistance, h)) consider(h);
    }
    for (SphereCollider* s : Engine::FindObjectsOfType<SphereCollider>()) {
        RaycastHit h;
        if (OnMask(*s, layerMask) && HitSphere(*s, origin, dir, maxDistance, h)) consider(h);
    }
    // The caller's hit is left untouched on a miss, and may be null.
    if (found && hit) *hit = best;
    return found;
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit* hit, int layerMask) {
    Vector3 d = end - start;
    float len = d.Magnitude();
    // Points this close give no usable direction, so they count as nothing between.
    if (len < 1e-9f) return false;
    return Raycast(start, d, hit, len, layerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               int layerMask) {
    std::vector<RaycastHit> hits;
    Vector3 dir = direction.Normalized();
    // Written this way round so that a NaN distance is rejected along with negative ones.
    if (dir.SqrMagnitude() == 0 || !(maxDistance >= 0)) return hits;
    radius = std::fabs(radius);
    for (Collider* c : Engine::FindObjectsOfType<Collider>()) {
        if (!OnMask(*c, layerMask)) continue;
        RaycastHit h;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            if (SweepBox(*box, origin, radius, dir, maxDistance, h)) hits.push_back(h);
        } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
            if (SweepSphere(*s, origin, radius, dir, maxDistance, h)) hits.push_back(h);
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

} // namespace drift
