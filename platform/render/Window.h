#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace drift {

struct WindowOptions {
    std::string title = "drift";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool hidden = false; // off-screen runs (screenshots, tests) under a virtual display
    bool vsync = false;  // the frame loop paces itself
};

// The SDL2 window with an OpenGL 3.3 core context. PollEvents turns SDL's
// events into the input queue (mouse as a touch, fingers, keys, text) and
// notices quit requests and size changes.
class Window {
public:
    // Null with `error` set when there is no display or no GL 3.3.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();

    // Handles pending events; false once the window was asked to close.
    bool PollEvents();
    void SwapBuffers();
    bool closeRequested() const { return closeRequested_; }
    // Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    void SetTitle(const std::string& title);
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool closeRequested_ = false;
    bool textInputOn_ = false;
};

} // namespace drift
