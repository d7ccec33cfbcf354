/*
 * Draws the sign-in screen anew on each GUI pass from a few fields and the sign-in state. A click
 * starts the social sign-in, whose completion is queued to the main thread and ends in
 * OnAuthenticated, which then sends the backend login. mWaitingForAuth hides the button from the
 * click until that completion.
 */
#include "tools/devbackend/Integration.h"

#include "backend/bridge/PF_Client.h"
#include "platform/core/Core.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/standins/GoogleSignInStandIn.h"
#include "platform/ui/Canvas.h"

using namespace drift;

void Integration::Start() { StartRoutine(WaitAFrame()); }

Routine Integration::WaitAFrame() { co_await NextFrame(); }

// Scales with the screen: 1920 by 1080 gives x 480, y 108, width 960 and height 270.
Rect Integration::ButtonRect(Vector2 screen) { return {0.25f * screen.x, 0.1f * screen.y, 0.5f * screen.x, 0.25f * screen.y}; }

void Integration::OnGUI() {
    const Vector2 screen = Canvas::ScreenSize();
    const int fontSize = static_cast<int>(screen.y * FontSizeMult);
    Gui::skin().button.fontSize = fontSize;
    Gui::skin().label.fontSize = fontSize;
    Gui::Label({20, 20, screen.x, screen.y * 0.25f}, mStatusText);
    Gui::Label({20, 520, screen.x, screen.y * 0.55f}, mStatusText2);
    if (mWaitingForAuth) return;

    const Rect button = ButtonRect(screen);
    // A square below the button, half as wide: for that same screen x 720, y 405 and side 480.
    const Rect picture{button.x + 0.25f * button.width, button.y + 1.1f * button.height, 0.5f * button.width, 0.5f * button.width};
    GoogleSignInStandIn& social = GoogleSignInStandIn::Shared();
    const bool signedIn = social.IsSignedIn();
    std::string caption = "Authenticate";
    if (signedIn) {
        // The stand-in's local user has no profile picture.
        Gui::Label(picture, "No image available");
        mStatusText = "Ready";
        caption = "Sign Out";
    }
    if (!Gui::Button(button, caption)) return;
    if (signedIn) {
        mStatusText = "Signing out.";
        return;
    }
    mWaitingForAuth = true;
    mStatusText = "Authenticating...";
    Ref<Integration> self(this);
    social.AuthenticateUser([self](const std::string& serverAuthCode) {
        const bool ok = !serverAuthCode.empty();
        // Only whether a code came back is passed on. The Ref is tested when the queued call runs,
        // since the component may be gone by then.
        MainThreadQueue::Post([self, ok] {
            if (self) self->OnAuthenticated(ok);
        });
    });
}

void Integration::OnAuthenticated(bool success) {
    // Cleared on success and failure alike, so the button returns.
    mWaitingForAuth = false;
    if (!success) {
        mStatusText = "Authentication failed.";
        return;
    }
    mStatusText2 = "Welcome " + GoogleSignInStandIn::Shared().Account() + "authCode =  " + kAuthCode;
    LoginWithGoogleAccountRequest request;
    request.TitleId = PF_Client::Get().Settings().TitleId();
    request.CreateAccount = true;
    request.ServerAuthCode = kAuthCode;
    // The answer and any error are ignored.
    PF_Client::Get().LoginWithGoogleAccount(request, [](const LoginResult&) {}, [](const BackendError&) {});
}
