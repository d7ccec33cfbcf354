#pragma once
#include <string>

#include "platform/ui/Gui.h"

// The immediate-mode test screen of the platform's social sign-in (the Google sign-in): a
// status line, a welcome line and one button that authenticates the local user, then signs in
// to the backend with the Google account (the answer is ignored).
class Integration : public drift::GuiBehaviour {
public:
    static constexpr float FontSizeMult = 0.05f;
    // The server auth code sent with the backend's Google login (a placeholder).
    static constexpr const char* kAuthCode = "placeholder-server-auth-code";
    bool mWaitingForAuth = false;
    std::string mStatusText = "Ready.";
    std::string mStatusText2 = "Ready.";

    void Start() override;
    void OnGUI() override;
    // The social sign-in's completion (on the main thread).
    void OnAuthenticated(bool success);
    // The button's rectangle for a screen of that size.
    static drift::Rect ButtonRect(drift::Vector2 screen);

private:
    drift::Routine WaitAFrame();
};
