#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/signin/AuthorizeGameCenter.h"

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
