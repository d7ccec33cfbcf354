#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace drift {

// A directional light (the sun): shines along its object's forward axis on
// lit materials; the ambient colour fills the shadowed sides.
class Light : public Component {
public:
    Light();

    Color color = Color::white();
    float intensity = 1.0f;

    // The first enabled light in the scene, or null (lit materials then use ambient plus a default sun).
    static Light* main();
    static Color ambientColor;
};

} // namespace drift
