/*
 * Owns the SDL window and its OpenGL context and turns SDL events into calls on Input and Engine.
 * Open comes first: it starts the SDL subsystems, creates the window and then the context, and
 * hooks the clipboard into Device; the destructor undoes those steps in reverse. PollEvents drains
 * the SDL queue and converts mouse and finger positions to drawable pixels with y going up. The
 * size kept by UpdateSize feeds both that conversion and, through Camera, the screen size in
 * Device.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/scene3d/Camera.h"

namespace drift {

namespace {

// The three range tests work by offset, so letters, digits and function keys must stand in
// unbroken runs in KeyCode as they do in SDL: SDLK_c is SDLK_a + 2 and gives the value of
// KeyCode::A plus 2. A key with no match gives None.
KeyCode ToKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    // The Android back button arrives as SDLK_AC_BACK and acts as Escape.
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
    }
}

} // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
    // The message is built before the caller's half-made Window is destroyed, so the SDL calls in
    // the destructor cannot overwrite the error that SDL_GetError reports.
    auto fail = [&](const char* what) -> std::unique_ptr<Window> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // fingers arrive as touches, not as a second mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video");
    // Without a display SDL falls back to a driver that shows nothing; take it only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
        // No Window exists yet whose destructor would do this, so the subsystems are released by
        // hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (error)
            *error = std::string("no display to open a window on") +
                     ((x11 && *x11) || (wayland && *wayland) ? "" : " (DISPLAY and WAYLAND_DISPLAY are not set)");
        return nullptr;
    }
    // SDL reads these attributes when the window and the context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    // From here the destructor cleans up after a failure: it skips a null context or window and
    // still quits the subsystems.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w->window_) return fail("window");
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail("OpenGL 3.3 context");
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    // textInputOn_ starts false and PollEvents calls SDL only on a change, so SDL has to start
    // switched off too.
    SDL_StopTextInput(); // on only while an input field has the focus
    w->UpdateSize();
    Device::SetClipboardBackend([] {
        // SDL allocates this text, so it is copied and then given back with SDL_free; a null
        // becomes an empty string.
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    }, [](const std::string& s) { SDL_SetClipboardText(s.c_str()); });
    return w;
}

Window::~Window() {
    Device::SetClipboardBackend(nullptr, nullptr);
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdateSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    Camera::SetScreenSize(width_, height_);
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool Window::PollEvents() {
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    // Window points to drawable pixels, origin at the bottom left.
    auto toScreen = [&](float x, float y) {
        // With a 1280 x 720 window drawn at 2560 x 1440 pixels both scales are 2, so a click at
        // (100, 50) becomes (200, 1440 - 100) = (200, 1340). The guard keeps a zero-sized window
        // from dividing by zero.
        float sx = static_cast<float>(width_) / static_cast<float>(winW > 0 ? winW : 1);
        float sy = static_cast<float>(height_) / static_cast<float>(winH > 0 ? winH : 1);
        return Vector2{x * sx, static_cast<float>(height_) - y * sy};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // The flag is not cleared again, so later calls return false as well; the rest of the
            // queue is still handled.
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Engine::SendApplicationPause(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Engine::SendApplicationPause(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes up from touches are dropped, or one finger would act as
            // two pointers.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::QueuePointerDown(Input::kMouse, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::QueuePointerUp(Input::kMouse, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::QueuePointerMove(Input::kMouse, toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are normalised to the window.
            Vector2 p{e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_)};
            // The finger's id ties its down, moves and up together as one pointer.
            int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) Input::QueuePointerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) Input::QueuePointerMove(id, p);
            else Input::QueuePointerUp(id, p);
            break;
        }
        case SDL_KEYDOWN:
            Input::QueueKeyDown(ToKey(e.key.keysym.sym), e.key.repeat != 0);
            break;
        case SDL_KEYUP:
            Input::QueueKeyUp(ToKey(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            Input::QueueText(e.text.text);
            break;
        default:
            break;
        }
    }
    // Collect text only while a field has the focus (Space must stay the drift key otherwise).
    bool wanted = Input::textInputWanted();
    if (wanted != textInputOn_) {
        textInputOn_ = wanted;
        if (wanted) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    return !closeRequested_;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

} // namespace drift
