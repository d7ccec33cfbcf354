/*
 * Sets up the window and renderer, connects them to the scene and UI drawing, and shows a frame
 * each time the engine runs its render hooks. Open() builds everything in dependency order and the
 * destructor takes it down in reverse. In headless mode there is no window, and a null renderer
 * goes through the same frame steps.
 */
#include "platform/render/Display.h"

#include "platform/core/Engine.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/GlRenderer.h"
#include "platform/scene3d/ImageFile.h"
#include "platform/scene3d/SceneDraw.h"
#include "platform/ui/UIDraw.h"

namespace drift {

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string* error) {
    std::unique_ptr<Display> d(new Display());
    if (FontLibrary::Init()) FontMetrics::SetCurrent(std::make_shared<TtfFontMetrics>());
    if (options.headless) {
        d->renderer_ = std::make_shared<NullRenderer>();
    } else {
        d->window_ = Window::Open(options.window, error);
        if (!d->window_) return nullptr;
        // OpenGL calls need a current context, so the window must be open before the renderer is
        // created.
        auto gl = GlRenderer::Create(error);
        if (!gl) return nullptr;
        gl->SetViewportSize(d->window_->width(), d->window_->height());
        d->renderer_ = std::move(gl);
    }
    // The scene's and the UI's render steps fill the renderer's lists first; this hook comes after them.
    SceneDraw::Attach(d->renderer_);
    UIDraw::Attach(d->renderer_);
    Display* self = d.get();
    // The hook holds a plain pointer to this object, so the destructor removes it before anything
    // else.
    d->hook_ = Engine::AddHook(FrameHook::Render, [self] { self->Present(); });
    return d;
}

Display::~Display() {
    Engine::RemoveHook(FrameHook::Render, hook_);
    // Detaches only if this renderer is still the attached one, so another display's renderer is
    // left in place.
    if (UIDraw::attached() == renderer_.get()) UIDraw::Attach(nullptr);
    if (SceneDraw::attached() == renderer_.get()) SceneDraw::Attach(nullptr);
    renderer_.reset(); // GL objects before the window's context
    window_.reset();
}

// Without a window nothing can be closed, so the answer stays true.
bool Display::PumpEvents() { return window_ ? window_->PollEvents() : true; }

void Display::Present() {
    if (window_)
        if (auto* gl = dynamic_cast<GlRenderer*>(renderer_.get())) gl->SetViewportSize(window_->width(), window_->height());
    renderer_->RenderFrame();
    if (captureNext_) {
        captureNext_ = false;
        // Read before SwapBuffers, after which the back buffer's content is undefined; a failed
        // read empties the capture, so hasCapture() answers false.
        if (!renderer_->ReadPixels(capture_, captureW_, captureH_)) capture_.clear();
    }
    if (window_) window_->SwapBuffers();
}

bool Display::SaveCapture(const std::string& path, std::string* error) const {
    if (capture_.empty()) {
        if (error) *error = headless() ? "headless: no picture (run with a display)" : "no frame captured";
        return false;
    }
    return ImageFile::WritePng(path, captureW_, captureH_, capture_, error);
}

} // namespace drift
