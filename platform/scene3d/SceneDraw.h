#pragma once
#include <memory>
#include <vector>

#include "platform/scene3d/SceneDrawList.h"

namespace drift {

class Camera;
class Light;

// What draws the 3D scene: the window build's OpenGL renderer, or the null
// renderer (which keeps the list). It receives the frame's list once per frame.
class SceneRenderer {
public:
    virtual ~SceneRenderer() = default;
    virtual void Render(const SceneDrawList& frame) = 0;
};

// Builds each camera's draw list in the render step (frame step 9), from the
// components that draw (each enlists itself when it is made, and drops out of
// the lists once destroyed), and hands the frame to the attached renderer.
// A component is drawn while it is enabled, its object active in a loaded scene
// (not hidden, not a template's prototype) and its layer in the camera's mask.
// Within a pass things keep the order their components were made in.
class SceneDraw {
public:
    static void Build(SceneDrawList& out);
    static SceneDrawList Build();
    // Draws every frame through `renderer` (null detaches).
    static void Attach(std::shared_ptr<SceneRenderer> renderer);
    static SceneRenderer* attached();
    // The render step's work (the Render hook calls it).
    static void RenderFrame();

    // Enabled cameras in active objects of the loaded scenes, by depth (stable, then as made).
    static std::vector<Camera*> Cameras();
    // The first enabled light in an active object of the loaded scenes, or null.
    static Light* FirstLight();
};

} // namespace drift
