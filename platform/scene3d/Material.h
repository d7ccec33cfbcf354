#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace drift {

class Texture;

enum class MaterialShading { Unlit, Lit };
// Opaque writes depth; Transparent blends by alpha; Additive adds light
// (particles, glows); Ghost is the see-through look of a replayed car: only the
// nearest surface shows, blended, with brighter edges.
enum class MaterialBlend { Opaque, Transparent, Additive, Ghost };

// How a mesh, particle, trail or line is coloured. Shared between renderers
// through shared_ptr, so swapping one material changes every user.
class Material {
public:
    std::string name;
    Color color = Color::white();
    MaterialShading shading = MaterialShading::Lit;
    MaterialBlend blend = MaterialBlend::Opaque;
    std::shared_ptr<Texture> mainTexture;
    bool doubleSided = false;
    // Within a blend class, lower draws first.
    int renderQueue = 0;

    static std::shared_ptr<Material> Create(Color color, MaterialShading shading = MaterialShading::Lit,
                                            MaterialBlend blend = MaterialBlend::Opaque, std::string name = "");
    bool isTransparent() const { return blend != MaterialBlend::Opaque; }
};

} // namespace drift
