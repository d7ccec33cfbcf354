#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace drift {

// A box for line casts, in its object's local space (turns and scales with it).
class BoxCollider : public Component {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
};

} // namespace drift
