#pragma once
#include <functional>
#include <string>

#include "app/core/MonoSingleton.h"

// The app-update check of the title scene and its message. Created on first use and kept.
class AuthController : public MonoSingleton<AuthController> {
public:
    static constexpr const char* SingletonName = "AuthController";
    // This build's version, "major.minor.patch".
    static inline std::string ApplicationVersion = "1.6.0";

    // An update is needed when the middle numbers of this build's version and of the title's
    // `appVersion_android` are both non-zero and this build's is smaller (only the middle
    // number counts: 1.5.9 against 2.4.0 needs none), unless this build's major number is the
    // larger (2.5.0 against 1.6.0 needs none). A version with fewer than three parts counts as
    // 0 (no update). When needed: with `showInformUpdate` the update
    // message, with `needKick` the application quits 5 s of real time later.
    bool NeedAppUpdate(bool showInformUpdate, bool needKick);
    static bool NeedsUpdate(const std::string& appVersion, const std::string& requiredVersion);
    // "Notice/str_NeedUpdate" with OK "str_Confirm"; closing it opens the store page.
    void InformUpdate();

    // What the sign-in screen's older controls bound; they do nothing.
    void GoogleSignIn_Click(std::function<void()> onLoginOK) { _onLoginOK = std::move(onLoginOK); }
    void OnSignInSilently(std::function<void()>) {}
    void OnSignOut() {}

private:
    std::function<void()> _onLoginOK;
};
