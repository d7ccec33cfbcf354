/*
 * Obtains the local player's signed Game Center identity and hands it on as Credentials through
 * one stored callback. Process keeps the callback and ends in OnSucceeded or OnFailed. A failure
 * is told by empty Credentials, so the receiver has to test publicKeyUrl.
 */
#include "app/signin/AuthorizeGameCenter.h"

#include "platform/reset/ProcessReset.h"
#include "platform/standins/GameCenterStandIn.h"

using namespace drift;

AuthorizeGameCenter* AuthorizeGameCenter::Instance() {
    // The search runs on each call, so a component that went away with its scene is replaced by a
    // new one.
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
        // This answers before Process returns, so a caller must have its state ready beforehand.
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
    // Process takes the callback by value, so the stored one is copied before its slot is written
    // again.
    if (success) Process(resultCallback);
}

void AuthorizeGameCenter::ResetStatics() {
    // Dropping the callback also releases whatever it captured.
    resultCallback = nullptr;
    instance = Ref<AuthorizeGameCenter>();
}

namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool resetRegistered = ProcessReset::Add(ResetOrder::Services, &AuthorizeGameCenter::ResetStatics);
} // namespace
