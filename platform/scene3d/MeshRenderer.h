#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/Mesh.h"

namespace drift {

// Draws a mesh with a material at its object's transform, for every camera
// whose culling mask holds the object's layer.
class MeshRenderer : public Component {
public:
    MeshRenderer();
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat);

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    int sortingOrder = 0; // among transparent things: higher draws later
    bool visible = true;  // a quick hide without disabling the component
};

} // namespace drift
