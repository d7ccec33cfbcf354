#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Math.h"
#include "platform/render/Display.h"
#include "platform/render/VirtualDisplay.h"

namespace drift {

class GameObject;

// A 1280 x 720 OpenGL window on a virtual display, for tests that look at the
// pixels of a rendered frame. The window closes before its display goes.
class ScreenshotWindow {
public:
    struct Rgb {
        int r, g, b;
    };

    // Null with `why` set, worded for a skip message, when there is no virtual
    // display or no OpenGL window on it. `displayStarted`, when given, tells the two
    // apart: a display without a window is a broken renderer, not a missing one.
    static std::unique_ptr<ScreenshotWindow> Open(std::string* why, bool hidden = true, bool* displayStarted = nullptr);

    Display& display() { return *display_; }
    const Display& display() const { return *display_; }

    // Steps one frame and keeps its picture; false when nothing was captured.
    bool CaptureFrame();

    // A captured pixel, y counted from the bottom like the UI's rectangles.
    Rgb PixelAt(int x, int yFromBottom) const;

    // Captured pixels inside `rect` (clipped to the picture) that pass `test`, and all looked at.
    template <class F>
    std::pair<int, int> Count(const Rect& rect, F test) const {
        const int w = display_->captureWidth(), h = display_->captureHeight();
        int hits = 0, total = 0;
        for (int y = std::max(0, static_cast<int>(rect.y)); y < std::min(h, static_cast<int>(rect.yMax())); ++y)
            for (int x = std::max(0, static_cast<int>(rect.x)); x < std::min(w, static_cast<int>(rect.xMax())); ++x) {
                ++total;
                hits += test(PixelAt(x, y)) ? 1 : 0;
            }
        return {hits, total};
    }

    // The same over the rectangle `source` was last drawn in; {-1, 0} when it was not drawn.
    template <class F>
    std::pair<int, int> Count(const GameObject* source, F test) const {
        const Rect* rect = DrawnRect(source);
        if (!rect) return {-1, 0};
        return Count(*rect, test);
    }

    // Where `source` was last drawn, or null.
    const Rect* DrawnRect(const GameObject* source) const;

private:
    ScreenshotWindow() = default;

    std::unique_ptr<VirtualDisplay> virtualDisplay_;
    std::unique_ptr<Display> display_; // after the virtual display: destroyed first
};

} // namespace drift
