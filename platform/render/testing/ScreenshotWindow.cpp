/*
 * Opens a window on a virtual display, steps the engine for one captured frame and reads pixels
 * out of the picture. CaptureFrame has to succeed before PixelAt has anything to read.
 */
#include "platform/render/testing/ScreenshotWindow.h"

#include "platform/core/Engine.h"
#include "platform/ui/UIDrawList.h"

namespace drift {

std::unique_ptr<ScreenshotWindow> ScreenshotWindow::Open(std::string* why, bool hidden, bool* displayStarted) {
    std::string reason;
    if (displayStarted) *displayStarted = false;
    std::unique_ptr<ScreenshotWindow> w(new ScreenshotWindow());
    w->virtualDisplay_ = VirtualDisplay::Ensure(&reason);
    if (!w->virtualDisplay_) {
        if (why) *why = "no virtual display could be started: " + reason;
        return nullptr;
    }
    if (displayStarted) *displayStarted = true;
    DisplayOptions opt;
    opt.window.width = 1280;
    opt.window.height = 720;
    opt.window.hidden = hidden;
    w->display_ = Display::Open(opt, &reason);
    if (!w->display_) {
        if (why) *why = "no OpenGL 3.3 window on " + w->virtualDisplay_->name() + ": " + reason;
        return nullptr;
    }
    return w;
}

bool ScreenshotWindow::CaptureFrame() {
    // The request must come before the step, because the picture is taken while that frame is
    // drawn.
    display_->CaptureNextFrame();
    Engine::StepFrame();
    return display_->hasCapture();
}

ScreenshotWindow::Rgb ScreenshotWindow::PixelAt(int x, int yFromBottom) const {
    // Picture rows run from the top: in a 720-row picture yFromBottom 0 is row 719. Pixels take
    // four bytes, and the position must lie inside the picture, as nothing is clamped.
    const int y = display_->captureHeight() - 1 - yFromBottom;
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(display_->captureWidth()) + static_cast<size_t>(x)) * 4;
    const auto& p = display_->capture();
    return {p[i], p[i + 1], p[i + 2]};
}

const Rect* ScreenshotWindow::DrawnRect(const GameObject* source) const {
    const UIDrawItem* item = display_->renderer().lastUI().FindBySource(source);
    return item ? &item->rect : nullptr;
}

} // namespace drift
