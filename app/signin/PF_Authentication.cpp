/*
 * Sends sign-in, account linking and display name requests to the backend client and turns the
 * answers into game state and events. The three sign-in methods share one ending: success goes
 * through OnLoginResult, while failures split into maintenance, ban, unknown account and a general
 * error that reaches OnLoginFail. Player data is written before the events that announce a login,
 * so listeners can read it. The ids, the logged-out flag and the event listeners are static and
 * last until the process reset.
 */
#include "app/signin/PF_Authentication.h"

#include "app/boot/LoadingBarController.h"
#include "app/controller/GameController.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/SceneFlow.h"
#include "app/signin/LoginController.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/bridge/PF_Client.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/backend/BackendErrorCode.h"
#include "platform/prefs/Preferences.h"
#include "platform/reset/ProcessReset.h"
#include "platform/standins/AttributionRecorder.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {

const char* kNotFound = "Account not found, please select a login method to continue.";

void LeaveLoadingBusy() { OverlayChannel::RaiseGameplayEvent(Events::LeaveLoadingBusy); }

// Maintenance travels over the success channel, so listeners must tell it apart by its method
// value, ServerMaintenance. The loading state is released first.
void RaiseMaintenance() {
    LeaveLoadingBusy();
    PF_Bridge::RaiseCallbackSuccess("Server Maintenance", PlayFabAPIMethods::ServerMaintenance, MessageDisplayStyle::none);
}

// Like maintenance, a ban is announced as a success callback and recognised by its method value.
void RaiseBanned() {
    LeaveLoadingBusy();
    PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::AccountBanned, MessageDisplayStyle::none);
}

// Goes over the error channel with its own display style and, unlike the two helpers above, raises
// no LeaveLoadingBusy.
void RaiseNotFound() {
    PF_Bridge::RaiseCallbackError(kNotFound, PlayFabAPIMethods::GenericLogin, MessageDisplayStyle::notFound);
}

// Empty parts are kept: "Mina#" gives "Mina" and "", and an empty text gives one empty part. The
// result therefore has at least one element.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    parts.push_back(part);
    return parts;
}

bool NameLengthAllowed(const std::string& name) {
    // Characters, not bytes: a nickname may hold letters outside ASCII.
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. The letter é is the
    // bytes C3 A9: C3 counts, A9 does not, so it adds one.
    for (unsigned char c : name)
        if ((c & 0xC0) != 0x80) ++count;
    return count >= 3 && count <= 20;
}

void SendDisplayName(const std::string& displayName, bool updateCache, PF_Authentication::DisplayNameCallback callback) {
    // A name outside 3 to 20 characters ends here: no request is sent and the callback is not
    // called. The count covers the full text, so "Mina#KR" uses 7.
    if (!NameLengthAllowed(displayName)) return;
    UpdateUserTitleDisplayNameRequest request;
    request.DisplayName = displayName;
    PF_Client::Get().UpdateUserTitleDisplayName(
        request,
        [updateCache, callback](const UpdateUserTitleDisplayNameResult& result) {
            // The cache takes the name the backend returned, not the one requested, and keeps its
            // old values if that name is absent or empty.
            if (updateCache && result.DisplayName && !result.DisplayName->empty()) {
                auto& info = PF_PlayerData::AccountInfo;
                // TitleInfo is optional and may still be unset, so it is created before the
                // assignment.
                if (!info.TitleInfo) info.TitleInfo.emplace();
                info.TitleInfo->DisplayName = *result.DisplayName;
                auto parts = Split(*result.DisplayName, '#');
                // "Mina#KR" sets the name to "Mina" and the flag to "KR". Without a "#", only the
                // TitleInfo copy above changes; parts after the second are ignored.
                if (parts.size() >= 2) {
                    PF_PlayerData::DisplayName = parts[0];
                    PF_PlayerData::Nationflag = parts[1];
                }
            }
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::UpdateDisplayName, MessageDisplayStyle::none);
            if (callback) callback(result);
        },
        [callback](const BackendError& error) {
            // The caller learns of the failure through an empty optional before the bridge reports
            // the error.
            if (callback) callback(std::nullopt);
            PF_Bridge::PlayFabErrorCallback(error);
        });
}

} // namespace

void PF_Authentication::LoginWithCustomId(const std::string& customId, bool createAccount,
                                          std::function<void(bool)> resultCallback) {
    LoginWithCustomIDRequest request;
    request.CustomId = customId;
    request.TitleId = PF_Client::Get().Settings().TitleId();
    // With createAccount false, an unknown id fails with AccountNotFound instead of opening a new
    // account.
    request.CreateAccount = createAccount;
    PF_Client::Get().LoginWithCustomID(
        request,
        [customId, resultCallback](const LoginResult& result) {
            // The id and the sign-in kind are stored only after the backend accepted them, and
            // before OnLoginResult raises its events, so listeners already see the new values.
            LoginController::Instance().SetCustomId(customId);
            LoginController::Instance().SetStoredLogin(LoginController::LoginType::Custom);
            AttributionRecorder::Shared().TrackEvent("e2zbtw");
            MarlAnalytics::LogEvent(MarlAnalytics::event_game_state_login, "game_state", "game_state_login");
            GameController::Instance()->SetIsCliendLogined(true);
            MarlAnalytics::SetUserProperty(MarlAnalytics::event_auth_type, "Custom");
            OnLoginResult(result);
            // Runs last here, after the login events. The Google and Game Center sign-ins call
            // back before them.
            if (resultCallback) resultCallback(true);
        },
        [resultCallback](const BackendError& error) {
            // Only AccountNotFound reports false to the caller. The other outcomes are announced
            // through events alone, so a caller must not wait for its callback to learn of them.
            switch (error.Code()) {
            case BackendErrorCode::NotAuthorizedByTitle: RaiseMaintenance(); break;
            case BackendErrorCode::AccountBanned: RaiseBanned(); break;
            case BackendErrorCode::AccountNotFound:
                if (resultCallback) resultCallback(false);
                RaiseNotFound();
                break;
            default: OnLoginError(error); break;
            }
        });
}

void PF_Authentication::LoginWithGoogleAccount(const std::string& authCode, bool createAccount,
                                               LoginCallback resultCallback) {
    LoginWithGoogleAccountRequest request;
    request.ServerAuthCode = authCode;
    request.TitleId = PF_Client::Get().Settings().TitleId();
    request.CreateAccount = createAccount;
    PF_Client::Get().LoginWithGoogleAccount(
        request,
        [resultCallback](const LoginResult& result) {
            // The caller sees the result before OnLoginResult has updated PF_PlayerData, so it
            // should read the result itself. The stored sign-in kind is not written in this
            // method.
            if (resultCallback) resultCallback(result);
            MarlAnalytics::SetUserProperty(MarlAnalytics::event_auth_type, "Google");
            OnLoginResult(result);
        },
        [resultCallback](const BackendError& error) {
            switch (error.Code()) {
            case BackendErrorCode::AccountNotFound:
                RaiseNotFound();
                // An empty optional means that no account matches this Google sign-in. The
                // remaining errors do not reach the callback.
                if (resultCallback) resultCallback(std::nullopt);
                break;
            case BackendErrorCode::AccountBanned: RaiseBanned(); break;
            case BackendErrorCode::NotAuthorizedByTitle: RaiseMaintenance(); break;
            default: OnLoginError(error); break;
            }
        });
}

void PF_Authentication::LoginWithGameCenter(bool createAccount, const std::string& playerId,
                                            const std::string& publicKeyUrl, std::uint64_t timestamp,
                                            const std::string& signature, const std::string& salt,
                                            LoginCallback resultCallback) {
    LoginWithGameCenterRequest request;
    request.TitleId = PF_Client::Get().Settings().TitleId();
    request.PlayerId = playerId;
    request.PublicKeyUrl = publicKeyUrl;
    request.Salt = salt;
    request.Signature = signature;
    // The request carries the timestamp as decimal text. It belongs to the signed identity data,
    // so it must be the value that came with this signature and salt.
    request.Timestamp = std::to_string(timestamp);
    request.CreateAccount = createAccount;
    PF_Client::Get().LoginWithGameCenter(
        request,
        [resultCallback](const LoginResult& result) {
            if (resultCallback) resultCallback(result);
            MarlAnalytics::SetUserProperty(MarlAnalytics::event_auth_type, "GameCenter");
            OnLoginResult(result);
        },
        [](const BackendError& error) {
            switch (error.Code()) {
            case BackendErrorCode::AccountNotFound: RaiseNotFound(); break;
            case BackendErrorCode::AccountBanned: RaiseBanned(); break;
            case BackendErrorCode::NotAuthorizedByTitle: RaiseMaintenance(); break;
            default: OnLoginError(error); break;
            }
        });
}

void PF_Authentication::OnLoginResult(const LoginResult& result) {
    // A missing id becomes an empty string. Both fields are set before the three notifications
    // below.
    PF_PlayerData::PlayerId = result.PlayFabId.value_or("");
    // An account without an earlier login time also counts as new, even when the backend's
    // NewlyCreated flag is false.
    PF_PlayerData::IsNewlyCreated = result.NewlyCreated || !result.LastLoginTime;
    LoadingBarController::RaiseLoadingEvent(LoadingBarController::LoadingEventType::Authenticate);
    PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::GenericLogin, MessageDisplayStyle::none);
    OnLoginSuccess.Invoke("", MessageDisplayStyle::error);
}

std::string PF_Authentication::LoginErrorText(const BackendError& error) {
    // Invalid parameters are narrowed down by the field named in the details, with the password
    // checked first. If neither field is named, the switch below ends in its default text, such as
    // "Error 400: " followed by the backend's message.
    if (error.Is(BackendErrorCode::InvalidParams)) {
        if (error.errorDetails.contains("Password")) return "Invalid Password";
        if (error.errorDetails.contains("Username")) return "Invalid Username";
    }
    switch (error.Code()) {
    case BackendErrorCode::AccountNotFound:
        return "Account Not Found, you must have a linked PlayFab account. Start by registering a new account or "
               "using your device id";
    case BackendErrorCode::AccountBanned: return "Account Banned";
    case BackendErrorCode::InvalidUsernameOrPassword: return "Invalid Username or Password";
    case BackendErrorCode::InvalidUsername: return "Invalid Username";
    default: return "Error " + std::to_string(error.httpCode) + ": " + error.errorMessage;
    }
}

void PF_Authentication::OnLoginError(const BackendError& error) {
    // The loading state is released before listeners receive the error text.
    LeaveLoadingBusy();
    OnLoginFail.Invoke(LoginErrorText(error), MessageDisplayStyle::error);
}

void PF_Authentication::UpdateDisplayName(const std::string& displayName, DisplayNameCallback callback) {
    // The true flag lets a successful answer refresh the cached account info, name and flag.
    SendDisplayName(displayName, true, std::move(callback));
}

void PF_Authentication::UpdateDisplayNameForOffline(const std::string& displayName, DisplayNameCallback callback) {
    // Sends the same request under the same length rule, but leaves the cached player data
    // untouched.
    SendDisplayName(displayName, false, std::move(callback));
}

void PF_Authentication::LinkGoogleAccount(const std::string& authCode,
                                          std::function<void(const LinkGoogleAccountResult&)> resultCallback,
                                          std::function<void(const BackendError&)> errorCallback) {
    LinkGoogleAccountRequest request;
    request.ServerAuthCode = authCode;
    // Without forcing, the backend refuses a Google account that is already linked to another
    // player instead of moving the link. The refusal arrives at errorCallback.
    request.ForceLink = false;
    PF_Client::Get().LinkGoogleAccount(
        request,
        [resultCallback](const LinkGoogleAccountResult& result) {
            if (resultCallback) resultCallback(result);
        },
        [errorCallback](const BackendError& error) {
            if (errorCallback) errorCallback(error);
        });
}

void PF_Authentication::LinkGameCenterAccount(const std::string& playerID, const std::string& publicKeyUrl,
                                              std::uint64_t timestamp, const std::string& signature,
                                              const std::string& salt,
                                              std::function<void(const LinkGameCenterAccountResult&)> resultCallback,
                                              std::function<void(const BackendError&)> errorCallback) {
    LinkGameCenterAccountRequest request;
    request.GameCenterId = playerID;
    request.PublicKeyUrl = publicKeyUrl;
    request.Salt = salt;
    request.Signature = signature;
    request.Timestamp = std::to_string(timestamp);
    // As with Google, an existing link to another player is not taken over.
    request.ForceLink = false;
    PF_Client::Get().LinkGameCenterAccount(
        request,
        [resultCallback](const LinkGameCenterAccountResult& result) {
            if (resultCallback) resultCallback(result);
        },
        [errorCallback](const BackendError& error) {
            if (errorCallback) errorCallback(error);
            // A failed Game Center link is also raised as a sign-in failure, after the caller's
            // own handler. The Google link reports to its caller alone.
            OnLoginError(error);
        });
}

void PF_Authentication::UnlinkGoogleAccount(std::function<void(const UnlinkGoogleAccountResult&)> resultCallback) {
    PF_Client::Get().UnlinkGoogleAccount(
        UnlinkGoogleAccountRequest{},
        [resultCallback](const UnlinkGoogleAccountResult& result) {
            // Called on success only; a failure is raised through the bridge instead.
            if (resultCallback) resultCallback(result);
        },
        [](const BackendError& error) {
            PF_Bridge::RaiseCallbackError("Unable to UnlinkGoogleAccountResult: " + error.errorMessage,
                                          PlayFabAPIMethods::LinkDeviceID, MessageDisplayStyle::error);
        });
}

void PF_Authentication::Logout(bool changeScene) {
    // Logging out reuses the failure event with the text "Logout" and no display style. It fires
    // before the ids are cleared and the flag is set, so listeners still see the earlier state.
    OnLoginFail.Invoke("Logout", MessageDisplayStyle::none);
    android_id.clear();
    ios_id.clear();
    Preferences::DeleteKey("LinkedFacebook");
    Preferences::DeleteKey("LastDeviceIdUsed");
    Preferences::DeleteKey("TitleId");
    // Set whether or not the scene changes. The sign-in kind and custom id held by LoginController
    // are not touched here.
    isLoggedOut = true;
    if (!changeScene) return;
    // Without a current scene flow no change is requested, but the logout above has already taken
    // effect.
    if (SceneFlow* flow = SceneFlow::Current()) flow->RequestSceneChange("ScLogin", 0.333f);
}

bool PF_Authentication::GetDeviceId(bool) {
    // The id is delivered through custom_id. The return value is false in every case, so it says
    // nothing about success, and the argument is ignored.
    custom_id = LoginController::Instance().GetDeviceId();
    return false;
}

void PF_Authentication::ResetStatics() {
    android_id.clear();
    ios_id.clear();
    custom_id.clear();
    authTicket.clear();
    isLoggedOut = false;
    // Clearing the events drops their listeners, which must subscribe again after a reset.
    OnLoginSuccess.Clear();
    OnLoginFail.Clear();
}

namespace {
// Initialising this constant is what registers the reset, during static initialisation; the value
// itself is not read.
[[maybe_unused]] const bool resetRegistered = ProcessReset::Add(ResetOrder::Services, &PF_Authentication::ResetStatics);
} // namespace
