/*
 * Builds a shared material from colour, shading, blend and name, leaving its other fields at their
 * defaults.
 */
#include "platform/scene3d/Material.h"

namespace drift {

std::shared_ptr<Material> Material::Create(Color color, MaterialShading shading, MaterialBlend blend, std::string name) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->shading = shading;
    m->blend = blend;
    m->name = std::move(name);
    return m;
}

} // namespace drift
