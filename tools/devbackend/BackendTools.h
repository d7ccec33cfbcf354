#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/bridge/PF_Bridge.h"
#include "platform/backend/BackendModels.h"
#include "platform/core/Core.h"

// A test component: signs in with its custom id, loads the read-only data after a login and
// runs the "CarUpgrade" and "NewlyCreated" server functions by hand.
class ClouldScriptController : public drift::Component {
public:
    std::string customId;
    std::string _playfabId, _displayName;
    int _lastUseIndexReplay = -1, _lastUseIndexUser = -1;

    void OnEnable() override;
    void OnDisable() override;
    void HandleCallbackSuccess(const std::string& arg, PlayFabAPIMethods method, MessageDisplayStyle style);
    void DoLogin();
    void OnClickRunScript() {}
    // true once the garage holds the function's car; false on a reply without a value or a
    // request error; after a script error it reports it and answers false.
    void CarUpgrade(std::function<void(bool)> callBack);
    void CreateNew();

private:
    drift::Subscription _success;
};

// A self-contained sign-in service with remembered login kinds (guest by a stored custom id,
// silent by the Android device id) and its own events.
class PlayFabAuthService {
public:
    enum class Authtypes { None = 0, Guest = 1, Silent = 2, Google = 3, GameCenter = 4 };
    static constexpr const char* playfabStoredKey = "PlayFabStoredKey";
    static constexpr const char* playfabAuthTypeKey = "PlayFabAuthType";

    static inline drift::Event<> OnDisplayAuthentication;
    static inline drift::Event<const drift::LoginResult&> OnLoginSuccess;
    static inline drift::Event<const drift::BackendError&> OnPlayFabError;

    static PlayFabAuthService& Instance();
    static const std::string& PlayFabId();
    static const std::string& SessionTicket();

    drift::GetPlayerCombinedInfoRequestParams InfoRequestParams;
    std::string AuthTicket;
    bool ForceLink = false;

    Authtypes AuthType() const;
    void SetAuthType(Authtypes type);
    // The guest credential, in the protected preferences; setting it empty stores a new GUID.
    std::string StoredKey() const;
    void SetStoredKey(const std::string& value);

    void Authenticate(Authtypes authType);
    void Authenticate();
    void AuthenticateGuest();
    void AuthenticateSilent(std::function<void(const std::optional<drift::LoginResult>&)> callback = nullptr);
    void AuthenticateGoogle() {}
    void AuthenticateGameCenter() {}
    void UnlinkSilentAuth();
    void ClearRememberMe();
    static void Reset();
    // The Android secure-settings id "android_id": the device facade's id.
    static std::string AndroidId();
};

// Downloads one text file into the streaming-assets folder: written only on a 2xx answer,
// to a temporary name then renamed.
class WebReq : public drift::Component {
public:
    std::string baseAddress = "http://127.0.0.1:9080/"; // where the files are (a setting of the scene)
    float timeOut = 10;
    void Start() override;
    drift::Routine GetText(std::string file_name);
    bool done = false; // the last GetText ended
};

// Whether a URL exists: a HEAD request, 10 s at most; missing on a 404 or an unresolvable host.
class WebAsync {
public:
    static constexpr int TIMEOUT = 10;
    struct RequestState {
        std::string url;
        int status = 0;
        std::string errorMessage;
    };
    bool isResponseCompleted = false;
    bool isURLcheckingCompleted = false;
    bool isURLmissing = false;
    RequestState requestState;
    drift::Routine CheckForMissingURL(std::string url);
};
