#pragma once
#include "platform/core/Math.h"

namespace drift {

class BoxCollider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    BoxCollider* collider = nullptr;
    Transform* transform() const;
};

// Casts against the enabled box colliders of active objects whose layer is in
// the mask. Only the nearest hit is reported; a start inside a box hits it at
// distance 0.
class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    // Anything between the two points?
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit = nullptr, int layerMask = kDefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit = nullptr, float maxDistance = 1e30f,
                        int layerMask = kDefaultRaycastLayers);
};

} // namespace drift
