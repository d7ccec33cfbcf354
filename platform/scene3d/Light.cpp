/*
 * Holds the shared ambient colour and asks SceneDraw for the first light.
 */
#include "platform/scene3d/Light.h"

#include "platform/scene3d/SceneDraw.h"

namespace drift {

Color Light::ambientColor{0.35f, 0.37f, 0.42f, 1.0f};

Light* Light::main() {
    return SceneDraw::FirstLight();
}

} // namespace drift
