#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace drift {

// A soft dark ellipse on the ground under its object, turning with the
// object's heading: the cheap stand-in for a projected shadow.
class BlobShadow : public Component {
public:
    BlobShadow();

    Vector2 size{2.0f, 4.0f}; // across, along the object's forward
    Color color{0, 0, 0, 0.5f};
    float groundOffset = 0.02f; // above the object's base, against z-fighting with the road
};

} // namespace drift
