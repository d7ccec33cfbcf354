#include "platform/scene3d/Light.h"

#include "platform/core/Engine.h"

namespace drift {

Color Light::ambientColor{0.35f, 0.37f, 0.42f, 1.0f};

Light* Light::main() {
    for (Light* l : Engine::FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

} // namespace drift
