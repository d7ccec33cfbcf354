#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace drift {

// The device facade: identity, screen, frame pacing, URL opening, clipboard and
// the quit request. Values start from the host system (or plain defaults) and
// every one can be set, by the window backend or by tests. Thread-safe.
class Device {
public:
    // Stable per machine: MD5 of /etc/machine-id (else of the host name).
    static std::string DeviceId();
    static void SetDeviceId(const std::string& id);
    static std::string Model();
    static void SetModel(const std::string& model);
    static std::string Name();
    static void SetName(const std::string& name);
    // The system language by name ("English", "Korean", "Japanese", ...), from
    // the locale environment; "English" when it says nothing we know.
    static std::string SystemLanguage();
    static void SetSystemLanguage(const std::string& language);

    // Screen size in pixels (1280 x 720 until a window backend says otherwise).
    static int ScreenWidth();
    static int ScreenHeight();
    static float Dpi();
    static void SetScreen(int width, int height, float dpi);

    // Frame pacing the game asks for (-1: the platform's default rate).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static int VSyncCount();
    static void SetVSyncCount(int count);
    // Both, as the paced loop reads them after every frame (Engine::RunPaced).
    static FramePacing Pacing();
    // Screen sleep time-out in seconds (-1 never sleep, -2 the system setting).
    static int SleepTimeout();
    static void SetSleepTimeout(int seconds);
    static bool RunInBackground();
    static void SetRunInBackground(bool run);
    // The rendering resolution the game asks for (0 x 0: the screen's own), and full screen.
    static void SetResolution(int width, int height, bool fullScreen);
    static int ResolutionWidth();
    static int ResolutionHeight();
    static bool FullScreen();
    // Pointer travel in pixels before a press becomes a drag.
    static int DragThreshold();
    static void SetDragThreshold(int pixels);

    // Logged to the trace and recorded; a window build installs a real opener.
    static void OpenUrl(const std::string& url);
    static std::vector<std::string> OpenedUrls();
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    // The push-notification service's switch (on by default). A stand-in: it is kept here and
    // nothing is ever sent.
    static bool PushEnabled();
    static void SetPushEnabled(bool enabled);

    // In memory unless a backend provides the system clipboard.
    static std::string Clipboard();
    static void SetClipboard(const std::string& text);
    static void SetClipboardBackend(std::function<std::string()> get, std::function<void(const std::string&)> set);

    // The game asks to quit: the engine's one quit request (Engine::RequestQuit),
    // on which the paced and the headless loops end before their next frame.
    static void Quit();
    static bool QuitRequested();

    // Everything back to the system defaults, hooks removed (test reset). The quit
    // request is the engine's and clears with Engine::Reset.
    static void Reset();
};

} // namespace drift
