#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/DebugDraw.h"
#include "platform/core/Math.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/Matrix4x4.h"
#include "platform/scene3d/Mesh.h"

namespace drift {

class Component;
class SkeletonAnimation;
class Texture;

// The passes of one camera, in drawing order.
enum class ScenePass {
    Opaque,      // opaque meshes, depth written
    Shadow,      // blob shadows on the ground, over the opaque world
    Transparent, // transparent, additive and ghost meshes: by sorting order and render queue, far first
    Strip,       // trails and lines, by sorting order
    Particles,   // particle systems as camera-facing quads
    Card,        // skeleton stand-ins outside the UI: a camera-facing card
};

// A polyline with a width and a colour at each point, in world space (a trail
// or a line); the renderer widens it facing the camera or lying flat.
struct SceneStrip {
    std::vector<Vector3> points;
    std::vector<float> widths;
    std::vector<Color> colors; // material tint applied
    LineAlignment alignment = LineAlignment::View;
    MaterialBlend blend = MaterialBlend::Transparent;
};

// One particle: its centre in world space, half its size, its colour (tint applied).
struct SceneParticle {
    Vector3 centre;
    float halfSize = 0;
    Color color;
};

// The live particles of one system.
struct SceneParticles {
    std::vector<SceneParticle> particles;
    MaterialBlend blend = MaterialBlend::Additive;
    std::shared_ptr<Texture> texture; // null: soft round dots
};

// One thing a camera draws.
struct SceneDrawItem {
    ScenePass pass = ScenePass::Opaque;
    const Component* source = nullptr; // the renderer, shadow, trail, line, particle system or skeleton
    // Opaque and Transparent: the mesh with its material at `model`.
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // Opaque, Transparent and Shadow: local to world (a shadow's is the unit disc's).
    Matrix4x4 model;
    // Shadow and Card: the colour.
    Color color;
    // Transparent: distance in front of the camera (along its forward); Strip and
    // Transparent: the sorting order.
    float distance = 0;
    int sortingOrder = 0;
    // Strip and Particles: index into the frame's `strips` or `particleSets`.
    size_t geometry = 0;
    // Card: centre and half extents (along the camera's right and up).
    Vector3 centre;
    Vector2 halfSize;
};

// Everything one camera draws, in order, with what the renderer needs of the camera.
struct SceneCameraDraw {
    const Camera* camera = nullptr;
    std::shared_ptr<Texture> target; // a render target, or null: the screen
    Rect rect{0, 0, 1, 1};           // viewport in normalised target coordinates
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor;
    Matrix4x4 viewProjection;
    Vector3 position, forward, right, up;
    std::vector<SceneDrawItem> items;

    size_t Count(ScenePass pass) const {
        size_t n = 0;
        for (auto& i : items) n += i.pass == pass ? 1 : 0;
        return n;
    }
    const SceneDrawItem* FindBySource(const Component* c) const {
        for (auto& i : items)
            if (i.source == c) return &i;
        return nullptr;
    }
};

// The sun of lit materials for the frame.
struct SceneLight {
    Vector3 direction; // the way the light shines
    Color color;       // intensity applied
    Color ambient;
};

// A frame of 3D: the cameras in drawing order (render-target cameras first, so
// raw images show this frame's picture; then by depth), with the geometry their
// strips and particles share. Source pointers are valid during the render step.
struct SceneDrawList {
    std::vector<SceneCameraDraw> cameras;
    std::vector<SceneStrip> strips;
    std::vector<SceneParticles> particleSets;
    SceneLight light;
    // Skeleton stand-ins on UI objects: the UI pass draws them as cards over the canvases.
    std::vector<const SkeletonAnimation*> uiSkeletons;
    // The debug-draw sink's lines (kept only in developer builds), drawn over every screen
    // camera's picture: one pixel wide, hidden behind the world when depth-tested.
    std::vector<DebugDraw::Line> debugLines;

    const SceneCameraDraw* FindCamera(const Camera* c) const {
        for (auto& cd : cameras)
            if (cd.camera == c) return &cd;
        return nullptr;
    }
    size_t ItemCount() const {
        size_t n = 0;
        for (auto& c : cameras) n += c.items.size();
        return n;
    }
};

} // namespace drift
