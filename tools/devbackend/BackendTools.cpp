/*
 * Gives developers a way to try the backend and file downloads by hand, with sign-in, server
 * functions and URL checks kept in types that don't call one another. Calls return at once and
 * their answers come later, through a callback, a static event or, in the two download routines,
 * flags set after the wait. The sign-in part keeps its account id and session ticket in one state
 * shared by the process, while the login kind and guest key live in the preferences and survive a
 * reset. Whoever waits on an event must subscribe before starting the login.
 */
#include "tools/devbackend/BackendTools.h"

#include <filesystem>

#include "app/overlay/GameplayChannels.h"
#include "app/signin/PF_Authentication.h"
#include "backend/bridge/PF_Client.h"
#include "backend/data/QV_Garage.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/crypto/RandomGuid.h"
#include "platform/device/Device.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/ProtectedPreferences.h"
#include "platform/reset/ProcessReset.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

// ---- ClouldScriptController

void ClouldScriptController::OnEnable() {
    // The handler holds a Ref and tests it on each call, so it doesn't rely on a bare this
    // pointer.
    Ref<ClouldScriptController> self(this);
    _success = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
        [self](const std::string& arg, PlayFabAPIMethods method, MessageDisplayStyle style) {
            if (self) self->HandleCallbackSuccess(arg, method, style);
        });
}

// Ends the subscription made in OnEnable; enabling again makes a new one.
void ClouldScriptController::OnDisable() { _success.Reset(); }

// Reacts to GenericLogin alone and ignores other methods. The data asked for arrives through
// PF_PlayerData, not through this class.
void ClouldScriptController::HandleCallbackSuccess(const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
    if (method == PlayFabAPIMethods::GenericLogin) PF_PlayerData::GetUserReadOnlyData({"Garage", "MailInfo"});
}

void ClouldScriptController::DoLogin() { PF_Authentication::LoginWithCustomId(customId, true, nullptr); }

// Runs the function for one fixed car and copies the car it returns into the garage. Within the
// reply, a script error, a null result and text that doesn't parse as a car each answer false and
// leave the garage as it was. An empty callBack is allowed.
void ClouldScriptController::CarUpgrade(std::function<void(bool)> callBack) {
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy);
    ExecuteCloudScriptRequest request;
    request.FunctionName = "CarUpgrade";
    request.FunctionParameter = Json{{"CarId", "car_002"}};
    PF_Client::Get().ExecuteCloudScript(
        request,
        [callBack](const ExecuteCloudScriptResult& result) {
            // Raised before the reply is examined, so the early returns below all come after it.
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
            if (!PF_Bridge::VerifyErrorFreeCloudScriptResult(result)) {
                // The caller is told too (it would otherwise wait for ever).
                if (callBack) callBack(false);
                return;
            }
            if (result.FunctionResult.is_null()) {
                if (callBack) callBack(false);
                return;
            }
            // The function may return its car as an object or as a string that holds JSON text. A
            // string must be taken with get, since dump would add quotes and escapes around it and
            // the parser would see a string instead of a car.
            std::string text = result.FunctionResult.is_string() ? result.FunctionResult.get<std::string>()
                                                                 : result.FunctionResult.dump();
            auto car = FromJsonText<QV_CarItem>(text);
            if (!car) {
                if (callBack) callBack(false);
                return;
            }
            const QV_CarItem& c = car.Value();
            // The garage is updated before the answer, so a callBack that reads it finds the new
            // values.
            PF_PlayerData::Garage.UpdateCar(QV_O_CarItem{c.carId, c.star, c.lvSpeed, c.lvAccel, c.lvCharge, c.lvTank, c.partsCount});
            if (callBack) callBack(true);
        },
        [callBack](const BackendError& error) {
            // Here the caller is answered before the error is reported; after a script error the
            // order is the reverse.
            if (callBack) callBack(false);
            PF_Bridge::PlayFabErrorCallback(error);
        });
}

// Sends no parameter and has no caller to answer: the check's result is dropped and a failure
// shows only through the bridge's error reporting.
void ClouldScriptController::CreateNew() {
    ExecuteCloudScriptRequest request;
    request.FunctionName = "NewlyCreated";
    PF_Client::Get().ExecuteCloudScript(
        request, [](const ExecuteCloudScriptResult& result) { PF_Bridge::VerifyErrorFreeCloudScriptResult(result); },
        [](const BackendError& error) { PF_Bridge::PlayFabErrorCallback(error); });
}

// ---- PlayFabAuthService

namespace {
struct AuthState {
    std::string playFabId, sessionTicket;
};
// A static inside the function is built on first use, so it doesn't depend on the order in which
// other files' globals are set up.
AuthState& A() {
    static AuthState a;
    return a;
}
// The comma expression registers Reset during static initialisation and then yields true; the
// constant exists for that side effect.
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Services, &PlayFabAuthService::Reset), true);
} // namespace

PlayFabAuthService& PlayFabAuthService::Instance() {
    (void)kResetAdded;
    static PlayFabAuthService service;
    return service;
}

// Returns a reference into the shared state, so its text changes with the next login or Reset.
// Copy it to compare two logins.
const std::string& PlayFabAuthService::PlayFabId() { return A().playFabId; }
const std::string& PlayFabAuthService::SessionTicket() { return A().sessionTicket; }

// Forgets the account and drops the events' subscribers, who must subscribe again. The saved login
// kind and guest key stay, so a later Authenticate still follows them.
void PlayFabAuthService::Reset() {
    A() = AuthState{};
    OnDisplayAuthentication.Clear();
    OnLoginSuccess.Clear();
    OnPlayFabError.Clear();
    Instance().InfoRequestParams = {};
}

std::string PlayFabAuthService::AndroidId() { return Device::DeviceId(); }

// With nothing saved this reads 0, which is None, and Authenticate treats that as a guest.
PlayFabAuthService::Authtypes PlayFabAuthService::AuthType() const {
    return static_cast<Authtypes>(Preferences::GetInt(playfabAuthTypeKey, 0));
}

void PlayFabAuthService::SetAuthType(Authtypes type) { Preferences::SetInt(playfabAuthTypeKey, static_cast<int>(type)); }

std::string PlayFabAuthService::StoredKey() const { return ProtectedPreferences::GetString(playfabStoredKey, ""); }

void PlayFabAuthService::SetStoredKey(const std::string& value) {
    ProtectedPreferences::SetString(playfabStoredKey, value.empty() ? RandomGuid::New() : value);
}

// The kind is saved first because the overload without arguments reads it back from the
// preferences. It stays saved even if the login fails.
void PlayFabAuthService::Authenticate(Authtypes authType) {
    SetAuthType(authType);
    Authenticate();
}

void PlayFabAuthService::Authenticate() {
    switch (AuthType()) {
    case Authtypes::None:
    case Authtypes::Guest: AuthenticateGuest(); break;
    case Authtypes::Silent: AuthenticateSilent(); break;
    // Google and GameCenter end here: no request is sent and no event is raised.
    default: break;
    }
}

// Signs in with the stored key as custom id. Without a key it saves Silent and dispatches again,
// which goes to AuthenticateSilent and can't come back here; later runs then start as silent too.
void PlayFabAuthService::AuthenticateGuest() {
    if (StoredKey().empty()) {
        SetAuthType(Authtypes::Silent);
        Authenticate();
        return;
    }
    LoginWithCustomIDRequest request;
    request.TitleId = PF_Client::Get().Settings().TitleId();
    request.CustomId = StoredKey();
    request.CreateAccount = true;
    request.InfoRequestParameters = InfoRequestParams;
    PF_Client::Get().LoginWithCustomID(
        request,
        [](const LoginResult& result) {
            // The id and ticket are stored before the event, so subscribers can already read them
            // from the service.
            A().playFabId = result.PlayFabId.value_or("");
            A().sessionTicket = result.SessionTicket.value_or("");
            OnLoginSuccess.Invoke(result);
        },
        [](const BackendError& error) { OnPlayFabError.Invoke(error); });
}

// A callback replaces the events: it gets the result, or nullopt on failure, and neither
// OnLoginSuccess nor OnPlayFabError is raised. The shared id and ticket are updated on success
// either way.
void PlayFabAuthService::AuthenticateSilent(std::function<void(const std::optional<LoginResult>&)> callback) {
    LoginWithAndroidDeviceIDRequest request;
    request.TitleId = PF_Client::Get().Settings().TitleId();
    request.AndroidDevice = Device::Model();
    request.OS = "Linux";
    request.AndroidDeviceId = AndroidId();
    request.CreateAccount = true;
    request.InfoRequestParameters = InfoRequestParams;
    PF_Client::Get().LoginWithAndroidDeviceID(
        request,
        [callback](const LoginResult& result) {
            A().playFabId = result.PlayFabId.value_or("");
            A().sessionTicket = result.SessionTicket.value_or("");
            if (callback) callback(result);
            else OnLoginSuccess.Invoke(result);
        },
        [callback](const BackendError& error) {
            if (callback) callback(std::nullopt);
            else OnPlayFabError.Invoke(error);
        });
}

// Signs in by device id first, so on success PlayFabId and SessionTicket become those of the
// device's account. Passing a callback keeps that login from raising events, and the outcome of
// the unlink is ignored.
void PlayFabAuthService::UnlinkSilentAuth() {
    AuthenticateSilent([](const std::optional<LoginResult>&) {
        UnlinkAndroidDeviceIDRequest request;
        request.AndroidDeviceId = AndroidId();
        PF_Client::Get().UnlinkAndroidDeviceID(request, [](const UnlinkAndroidDeviceIDResult&) {}, [](const BackendError&) {});
    });
}

// After this, Authenticate() reads None, tries the guest path, finds no key and ends in the silent
// login.
void PlayFabAuthService::ClearRememberMe() {
    Preferences::DeleteKey(playfabStoredKey);
    Preferences::DeleteKey(playfabAuthTypeKey);
}

// ---- WebReq

void WebReq::Start() { StartRoutine(GetText("cont")); }

// Takes the name by value because the routine still needs it after the wait. The flag done says
// that the attempt ended, not that a file was written.
Routine WebReq::GetText(std::string file_name) {
    done = false;
    // The file name must stay a name: no folders, no way out of the streaming-assets folder.
    if (file_name.empty() || file_name.find('/') != std::string::npos || file_name.find('\\') != std::string::npos ||
        file_name == "." || file_name == "..") {
        // A refused name also sets done, otherwise a caller polling it would wait for ever.
        done = true;
        co_return;
    }
    // Shared by the callback and the routine, so whichever finishes last still has a valid record.
    auto answer = std::make_shared<std::optional<HttpResponse>>();
    Http::Get(baseAddress + file_name, [answer](const HttpResponse& r) { *answer = r; }, timeOut);
    auto arrived = [answer] { return answer->has_value(); };
    co_await Until(arrived);
    const HttpResponse& r = **answer;
    if (r.Ok()) {
        std::filesystem::path folder = Folders::StreamingAssetsPath();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // A temporary name in the same folder, then renamed over the old file.
        File::WriteAtomic(folder / file_name, r.Text());
    }
    done = true;
}

// ---- WebAsync

Routine WebAsync::CheckForMissingURL(std::string url) {
    isResponseCompleted = false;
    isURLcheckingCompleted = false;
    isURLmissing = false;
    requestState = RequestState{url, 0, ""};
    auto answer = std::make_shared<std::optional<HttpResponse>>();
    HttpRequest request;
    request.method = "HEAD";
    request.url = url;
    request.timeoutSeconds = TIMEOUT;
    // The answer is posted to the main thread after the worker has written it: the frame that
    // sees it also sees the whole record.
    Http::Send(request, [answer](const HttpResponse& r) { *answer = r; });
    auto arrived = [answer] { return answer->has_value(); };
    co_await Until(arrived);
    const HttpResponse& r = **answer;
    requestState.status = r.status;
    if (!r.error.empty()) requestState.errorMessage = "From callback, " + r.error;
    else if (r.status >= 400) requestState.errorMessage = "The remote server returned an error: (" + std::to_string(r.status) + ")";
    isResponseCompleted = true;
    const std::string& e = requestState.errorMessage;
    // The verdict comes from the message text: status 404 gives "(404)" and counts as missing,
    // while 503 also gives an error message but matches none of the three and leaves isURLmissing
    // false.
    if (e.find("404") != std::string::npos || e.find("NameResolutionFailure") != std::string::npos ||
        e.find("timeout") != std::string::npos)
        isURLmissing = true;
    // Set last, so a poller that sees it true can read isURLmissing and requestState.
    isURLcheckingCompleted = true;
}
