#pragma once
#include "platform/core/Math.h"
#include "platform/scene3d/Physics.h"

namespace drift {

// A box for casts, in its object's local space (turns and scales with it).
class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
};

} // namespace drift
