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

AuthorizeGameCenter* AuthorizeGameCenter::Instance() {
    if (AuthorizeGameCenter* found = Engine::FindObjectOfType<AuthorizeGameCenter>()) {
        instance = Ref<AuthorizeGameCenter>(found);
        return found;
    }
    AuthorizeGameCenter* created = GameObject::Create("AuthorizeGameCenter")->AddComponent<AuthorizeGameCenter>();
    instance = Ref<AuthorizeGameCenter>(created);
    return created;
}

void AuthorizeGameCenter::Process(ResultCallback result) {
    resultCallback = std::move(result);
    auto& gameCenter = GameCenterStandIn::Shared();
    if (!gameCenter.IsAuthenticated()) {
        if (resultCallback) resultCallback(Credentials());
        return;
    }
    Ref<AuthorizeGameCenter> self(this);
    gameCenter.FetchIdentity([self](const GameCenterIdentity& identity) {
        if (!self) return;
        if (identity.publicKeyUrl.empty()) self->OnFailed("no identity signature");
        else self->OnSucceeded(identity.publicKeyUrl, identity.timestamp, identity.signature, identity.salt,
                               identity.playerID, "", "");
    });
}

void AuthorizeGameCenter::OnSucceeded(const std::string& publicKeyUrl, std::uint64_t timestamp,
                                      const std::string& signature, const std::string& salt,
                                      const std::string& playerID, const std::string&, const std::string&) {
    Credentials credentials{playerID, publicKeyUrl, timestamp, signature, salt};
    if (resultCallback) resultCallback(credentials);
}

void AuthorizeGameCenter::OnFailed(const std::string&) {
    if (resultCallback) resultCallback(Credentials());
}

void AuthorizeGameCenter::OnLocalAuthenticateResult(bool success) {
    if (success) Process(resultCallback);
}

void AuthorizeGameCenter::ResetStatics() {
    resultCallback = nullptr;
    instance = Ref<AuthorizeGameCenter>();
}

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
    if (!google.GetConfiguration()) {
        GoogleSignInStandIn::Configuration configuration;
        configuration.webClientId = DataTable::Instance()->constData().webClientId;
        configuration.requestIdToken = false;
        configuration.useGameSignIn = false;
        configuration.requestAuthCode = true;
        google.SetConfiguration(configuration);
    }
    std::weak_ptr<int> weak = alive;
    google.AuthenticateUser([this, weak](const std::string& code) {
        // On the task's thread: hand the answer to the main thread.
        MainThreadQueue::Post([this, weak, code] {
            if (weak.expired()) return;
            OnGoogleAnswer(code);
        });
    });
}

void GameServicesController::OnGoogleAnswer(const std::string& code) {
    if (!code.empty()) _authCode = code;
    if (_googleResultCallback) _googleResultCallback(code);
}

void GameServicesController::SignOut() {
    if (_authCode.empty()) return;
    GoogleSignInStandIn::Shared().SignOut();
    _authCode.clear();
}

bool GameServicesController::IsAuthenticated() const { return GameCenterStandIn::Shared().IsAuthenticated(); }

void GameServicesController::AuthenticateUser(std::function<void(bool)> resultCallback) {
    if (IsAuthenticated() && resultCallback) resultCallback(true);
}

void GameServicesController::GameCenterAuthenticationCredentials(AuthorizeGameCenter::ResultCallback resultCallback) {
    AuthorizeGameCenter::Instance()->Process([resultCallback](const AuthorizeGameCenter::Credentials& credentials) {
        if (resultCallback) resultCallback(credentials);
    });
}

void GameServicesController::ResetStatics() { Slot().reset(); }

namespace {
[[maybe_unused]] const bool resetRegistered = ProcessReset::Add(ResetOrder::Services, +[] {
    GameServicesController::ResetStatics();
    AuthorizeGameCenter::ResetStatics();
});
} // namespace
