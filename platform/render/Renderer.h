#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene3d/SceneDraw.h"
#include "platform/ui/UIRenderer.h"

namespace drift {

// What presents a frame: the OpenGL renderer of the window build, or the null
// renderer of headless runs. In the render step the scene hands it the 3D
// cameras' draw lists (SceneRenderer) and the UI system the frame's UI list
// (UIRenderer); RenderFrame then draws both, 3D first.
class Renderer : public UIRenderer, public SceneRenderer {
public:
    void Render(const UIDrawList& frame) override { ui_ = frame; }
    void Render(const SceneDrawList& frame) override { scene_ = frame; }
    virtual void RenderFrame() = 0;
    // The last frame as RGBA rows top to bottom; false when there is no image.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual bool isHeadless() const = 0;
    int64_t framesRendered() const { return frames_; }
    const UIDrawList& lastUI() const { return ui_; }
    const SceneDrawList& lastScene() const { return scene_; }

protected:
    UIDrawList ui_;
    SceneDrawList scene_;
    int64_t frames_ = 0;
};

// Draws nothing: headless runs and tests (it still receives the 3D and UI lists).
class NullRenderer : public Renderer {
public:
    void RenderFrame() override { ++frames_; }
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    bool isHeadless() const override { return true; }
};

} // namespace drift
