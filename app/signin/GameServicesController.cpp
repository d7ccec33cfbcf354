/*
 * Hands sign-in requests to the Google and Game Center services and brings their answers back to
 * the caller. A Google request stores its callback, the service answers on its own thread, and the
 * answer is posted to the main thread, where it updates the held code before the callback runs.
 * Game Center requests go through the AuthorizeGameCenter component instead and leave the held
 * code alone. The process reset destroys the instance, and the next use builds a new one.
 */
#include "app/signin/GameServicesController.h"

#include "app/data/DataTable.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/reset/ProcessReset.h"
#include "platform/standins/GameCenterStandIn.h"
#include "platform/standins/GoogleSignInStandIn.h"

using namespace drift;

namespace {
std::unique_ptr<GameServicesController>& Slot() {
    static std::unique_ptr<GameServicesController> slot;
    return slot;
}
} // namespace

GameServicesController& GameServicesController::Instance() {
    if (!Slot()) {
        Slot().reset(new GameServicesController());
        Slot()->Init();
    }
    return *Slot();
}

void GameServicesController::Init() {}

void GameServicesController::AuthenticateGoogleUser(bool, std::function<void(const std::string&)> resultCallback) {
    _googleResultCallback = std::move(resultCallback);
    auto& google = GoogleSignInStandIn::Shared();
    // The configuration is set only while the service has none, so later requests reuse the first
    // one. It asks for a server auth code and no ID token.
    if (!google.GetConfiguration()) {
        GoogleSignInStandIn::Configuration configuration;
        configuration.webClientId = DataTable::Instance()->constData().webClientId;
        configuration.requestIdToken = false;
        configuration.useGameSignIn = false;
        configuration.requestAuthCode = true;
        google.SetConfiguration(configuration);
    }
    // The weak pointer is taken by value because the instance may be destroyed before the task
    // ends. It expires together with the instance's alive member.
    std::weak_ptr<int> weak = alive;
    google.AuthenticateUser([this, weak](const std::string& code) {
        // On the task's thread: hand the answer to the main thread.
        MainThreadQueue::Post([this, weak, code] {
            // This test has to come before anything touches this, which dangles once ResetStatics
            // has run.
            if (weak.expired()) return;
            OnGoogleAnswer(code);
        });
    });
}

void GameServicesController::OnGoogleAnswer(const std::string& code) {
    // An empty answer leaves an earlier code in place, yet the callback below still receives the
    // empty string.
    if (!code.empty()) _authCode = code;
    if (_googleResultCallback) _googleResultCallback(code);
}

void GameServicesController::SignOut() {
    // The held code doubles as the signed-in mark, so a second call in a row does nothing.
    if (_authCode.empty()) return;
    GoogleSignInStandIn::Shared().SignOut();
    _authCode.clear();
}

bool GameServicesController::IsAuthenticated() const { return GameCenterStandIn::Shared().IsAuthenticated(); }

void GameServicesController::AuthenticateUser(std::function<void(bool)> resultCallback) {
    if (IsAuthenticated() && resultCallback) resultCallback(true);
}

void GameServicesController::GameCenterAuthenticationCredentials(AuthorizeGameCenter::ResultCallback resultCallback) {
    // The wrapper gives Process a callable target even when the caller passed an empty callback.
    AuthorizeGameCenter::Instance()->Process([resultCallback](const AuthorizeGameCenter::Credentials& credentials) {
        if (resultCallback) resultCallback(credentials);
    });
}

void GameServicesController::ResetStatics() { Slot().reset(); }

namespace {
[[maybe_unused]] const bool resetRegistered = ProcessReset::Add(ResetOrder::Services, &GameServicesController::ResetStatics);
} // namespace
