#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Core.h"

// The Game Center identity signature fetch: one request at a time, its callback kept in
// a static slot (a newer request's callback receives an older request's answer).
class AuthorizeGameCenter : public drift::Component {
public:
    // The identity signature the backend's Game Center sign-in takes; an empty
    // publicKeyUrl means no credentials were obtained.
    struct Credentials {
        std::string playerID;
        std::string publicKeyUrl;
        std::uint64_t timestamp = 0;
        std::string signature;
        std::string salt;
    };
    using ResultCallback = std::function<void(const Credentials&)>;

    static inline ResultCallback resultCallback;
    static inline drift::Ref<AuthorizeGameCenter> instance;

    // The component in the loaded scenes, else a new scene object "AuthorizeGameCenter" with one.
    static AuthorizeGameCenter* Instance();

    // Asks the Game Center signature service when the local player is authenticated;
    // otherwise answers an empty record at once.
    void Process(ResultCallback result);
    void OnSucceeded(const std::string& publicKeyUrl, std::uint64_t timestamp, const std::string& signature,
                     const std::string& salt, const std::string& playerID, const std::string& alias,
                     const std::string& bundleID);
    void OnFailed(const std::string& reason);
    // Requests a signature when `success`; nothing calls it.
    void OnLocalAuthenticateResult(bool success);

    static void ResetStatics();
};

// The platform sign-in adapter: Google server auth codes from Google Sign-In and the Game
// Center identity signature, over the platform's stand-ins. One instance for the process,
// created (and configured from the data table's webClientId) on first use.
class GameServicesController {
public:
    static GameServicesController& Instance();

    // Interactive Google sign-in. The sign-in task completes on a worker thread; its answer is
    // handed to the main thread and reaches the callback of the newest request in a later frame:
    // the server auth code, or "" when the sign-in failed or was cancelled (the held code stays).
    void AuthenticateGoogleUser(bool silently, std::function<void(const std::string&)> resultCallback);
    // Signs out of Google when a code is held, then forgets it.
    void SignOut();
    const std::string& AuthCode() const { return _authCode; }

    // Whether the platform's social user (Game Center) is authenticated.
    bool IsAuthenticated() const;
    // True at once when authenticated; otherwise never calls back.
    void AuthenticateUser(std::function<void(bool)> resultCallback);
    void GameCenterAuthenticationCredentials(AuthorizeGameCenter::ResultCallback resultCallback);
    bool IsAvailable() const { return true; }

    static void ResetStatics();

private:
    GameServicesController() = default;
    void Init();
    void OnGoogleAnswer(const std::string& code);

    std::function<void(const std::string&)> _googleResultCallback;
    std::string _authCode;
    // Answers of tasks still running for an instance that the process reset replaced are dropped.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
