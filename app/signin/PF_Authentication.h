#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/PF_Bridge.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/BackendModels.h"
#include "platform/core/Event.h"

// The login service: signs the player in (custom id, Google server auth code, Game Center
// identity signature), sets the display name, links and unlinks platform accounts and logs
// out. Every sign-in reports through the caller's callback, the bridge's success and error
// events (the title's post-login chain starts at GenericLogin) and the two events below.
// Static, main thread only. The custom id goes only into the request and "LoginArg".
class PF_Authentication {
public:
    using LoginEvent = drift::Event<const std::string&, MessageDisplayStyle>;
    using LoginCallback = std::function<void(const std::optional<drift::LoginResult>&)>;

    // Filled by GetDeviceId on Android; this build has no Android secure setting.
    static inline std::string android_id;
    static inline std::string ios_id;
    // The guest's custom id (GetDeviceId on platforms that are neither Android nor iPhone).
    static inline std::string custom_id;
    static inline std::string authTicket;
    static inline bool isLoggedOut = false;
    static inline LoginEvent OnLoginSuccess;
    // Failure texts of the shared error mapper and "Logout"; the title's way out listens here.
    static inline LoginEvent OnLoginFail;

    // LoginWithCustomID; true after a successful sign-in, false when the backend has no
    // account for the id; not called for other failures.
    static void LoginWithCustomId(const std::string& customId, bool createAccount, std::function<void(bool)> resultCallback);
    // LoginWithGoogleAccount; the result on success, none when the backend has no account for
    // the Google user; not called for other failures.
    static void LoginWithGoogleAccount(const std::string& authCode, bool createAccount, LoginCallback resultCallback);
    // LoginWithGameCenter (the timestamp goes as decimal text); the result on success only.
    static void LoginWithGameCenter(bool createAccount, const std::string& playerId, const std::string& publicKeyUrl,
                                    std::uint64_t timestamp, const std::string& signature, const std::string& salt,
                                    LoginCallback resultCallback);

    // The shared success step and error mapper of every sign-in kind.
    static void OnLoginResult(const drift::LoginResult& result);
    static void OnLoginError(const drift::BackendError& error);
    // The text OnLoginError reports for an error.
    static std::string LoginErrorText(const drift::BackendError& error);

    using DisplayNameCallback = std::function<void(const std::optional<drift::UpdateUserTitleDisplayNameResult>&)>;
    // A name outside 3 to 20 characters (the whole "nick#CC") is dropped: no request, no callback.
    static void UpdateDisplayName(const std::string& displayName, DisplayNameCallback callback);
    // The same without touching the cached names.
    static void UpdateDisplayNameForOffline(const std::string& displayName, DisplayNameCallback callback);

    static void LinkGoogleAccount(const std::string& authCode, std::function<void(const drift::LinkGoogleAccountResult&)> resultCallback,
                                  std::function<void(const drift::BackendError&)> errorCallback);
    static void LinkGameCenterAccount(const std::string& playerID, const std::string& publicKeyUrl, std::uint64_t timestamp,
                                      const std::string& signature, const std::string& salt,
                                      std::function<void(const drift::LinkGameCenterAccountResult&)> resultCallback,
                                      std::function<void(const drift::BackendError&)> errorCallback);
    static void UnlinkGoogleAccount(std::function<void(const drift::UnlinkGoogleAccountResult&)> resultCallback);

    // "Logout" on OnLoginFail, device ids cleared, "LinkedFacebook", "LastDeviceIdUsed" and
    // "TitleId" deleted, then the change to ScLogin with a 0.333 s transition. The stored login
    // kind and custom id are the caller's.
    // `changeScene` false: the same sign-out without the scene request (the developer tools stay
    // in their scene between bots).
    static void Logout(bool changeScene = true);

    // Whether a device identifier of Android or iPhone is available: this build is neither,
    // so it answers false after keeping the guest's id in custom_id.
    static bool GetDeviceId(bool silent);
    static bool CheckForSupportedMobilePlatform() { return false; }

    static void ResetStatics();
};
