#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/UIRenderer.h"

namespace drift {

// What presents a frame: the OpenGL renderer of the window build, or the null
// renderer of headless runs. The UI system hands it the frame's draw list
// (UIRenderer); RenderFrame then draws the 3D cameras and that list.
class Renderer : public UIRenderer {
public:
    void Render(const UIDrawList& frame) override { ui_ = frame; }
    virtual void RenderFrame() = 0;
    // The last frame as RGBA rows top to bottom; false when there is no image.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual bool isHeadless() const = 0;
    int64_t framesRendered() const { return frames_; }
    const UIDrawList& lastUI() const { return ui_; }

protected:
    UIDrawList ui_;
    int64_t frames_ = 0;
};

// Draws nothing: headless runs and tests (it still receives the UI lists).
class NullRenderer : public Renderer {
public:
    void RenderFrame() override { ++frames_; }
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    bool isHeadless() const override { return true; }
};

} // namespace drift
