#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace drift {

class Transform;

// What casts hit: a box (BoxCollider.h) or a sphere, in its object's local
// space. Only enabled colliders of active objects on a cast's layers count.
class Collider : public Component {
public:
    Vector3 center;
};

// A ball of `radius` round `center`; scaled by the largest axis of its object's scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Transform* transform() const;
};

// Casts against the enabled box and sphere colliders of active objects whose
// layer is in the mask. Line casts report the nearest hit only; a start inside
// a collider hits it at distance 0.
class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    // Anything between the two points?
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit = nullptr, int layerMask = kDefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit = nullptr, float maxDistance = 1e30f,
                        int layerMask = kDefaultRaycastLayers);

    // Sweeps a ball of `radius` from `origin` along `direction` for `maxDistance`
    // and reports every collider it touches, nearest first (ties in scene
    // order): `distance` is how far the ball's centre had travelled at first
    // contact, `point` the touching point on the collider. A collider the ball
    // already touches at the start is hit at distance 0 (its point is the
    // collider's point nearest the origin).
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = 1e30f, int layerMask = kDefaultRaycastLayers);
};

} // namespace drift
