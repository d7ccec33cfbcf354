#pragma once
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace drift {

// The OpenGL 3.3 renderer. Each frame it draws the scene's list (SceneDraw):
// every camera in order (render targets first, then by depth) with its passes
// of opaque meshes, blob shadows, ghost and transparent meshes back to front,
// trails and lines by sorting order, particles and skeleton stand-ins; then
// the UI list (UIDraw), canvases in sort order with sprites, raw images, fills,
// greyscale, clipping and text from the DejaVu fonts (glyph atlas). One file
// per pass (see GlRendererImpl.h). Needs a current GL context (the Window's).
class GlRenderer : public Renderer {
public:
    static std::unique_ptr<GlRenderer> Create(std::string* error = nullptr);
    ~GlRenderer() override;

    // The size of the default framebuffer to draw into (the window's drawable).
    void SetViewportSize(int width, int height);
    void RenderFrame() override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool isHeadless() const override { return false; }
    int drawCalls() const;

private:
    GlRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace drift
