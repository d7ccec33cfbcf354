#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace drift {

struct DisplayOptions {
    bool headless = false; // null renderer, no window
    WindowOptions window;
};

// What the executable plugs into the engine to be seen: a window with the GL
// renderer (or the null renderer headless), attached to the UI's draw step,
// drawing and presenting each frame in the render step. Real font metrics are
// installed whenever the fonts are there, headless too.
class Display {
public:
    // Null (with `error`) when a window was asked for and none could be opened.
    static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string* error = nullptr);
    ~Display();

    // Window events into the input queue; false once the window was closed.
    bool PumpEvents();
    Renderer& renderer() { return *renderer_; }
    Window* window() { return window_.get(); }
    bool headless() const { return !window_; }

    // Keeps a copy of the next rendered frame (before it is presented).
    void CaptureNextFrame() { captureNext_ = true; }
    bool hasCapture() const { return !capture_.empty(); }
    const std::vector<uint8_t>& capture() const { return capture_; }
    int captureWidth() const { return captureW_; }
    int captureHeight() const { return captureH_; }
    // Writes the captured frame as PNG.
    bool SaveCapture(const std::string& path, std::string* error = nullptr) const;

private:
    Display() = default;
    void Present();

    std::unique_ptr<Window> window_;
    std::shared_ptr<Renderer> renderer_;
    HandlerKey hook_;
    bool captureNext_ = false;
    std::vector<uint8_t> capture_;
    int captureW_ = 0, captureH_ = 0;
};

} // namespace drift
