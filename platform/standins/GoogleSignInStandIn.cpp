/*
 * Plays out scripted sign-ins. AuthenticateUser fixes the outcome and the code at the moment of
 * the call, then posts the answer to MainThreadQueue instead of calling back directly. The posted
 * answer and SignOut both write signedIn, and the answer sets it only when there is a code.
 */
#include "platform/standins/GoogleSignInStandIn.h"

#include <random>

#include "platform/core/MainThreadQueue.h"
#include "platform/reset/ProcessReset.h"

namespace drift {

namespace {
const char* Name(GoogleSignInStandIn::Outcome outcome) {
    switch (outcome) {
    case GoogleSignInStandIn::Outcome::Success: return "success";
    case GoogleSignInStandIn::Outcome::Cancel: return "cancel";
    case GoogleSignInStandIn::Outcome::Failure: return "failure";
    }
    return "?";
}
} // namespace

GoogleSignInStandIn& GoogleSignInStandIn::Shared() {
    static GoogleSignInStandIn standIn;
    return standIn;
}

std::string GoogleSignInStandIn::MakeServerAuthCode(const std::string& googleUserId) {
    static const char* hex = "0123456789abcdef";
    std::random_device rd;
    std::string nonce;
    // Masking with 15 keeps the low four bits as an index 0..15: 43 gives 11, so 'b'.
    for (int i = 0; i < 16; ++i) nonce.push_back(hex[rd() & 15]);
    return "gac1:" + googleUserId + ":" + nonce;
}

void GoogleSignInStandIn::AuthenticateUser(std::function<void(const std::string& serverAuthCode)> done) {
    Outcome outcome = standing;
    if (!queued.empty()) {
        outcome = queued.front();
        queued.pop_front();
    }
    // Cancel and failure both give the empty code; only the log tells them apart.
    std::string code = outcome == Outcome::Success ? MakeServerAuthCode(account) : std::string();
    log.Append(Json{{"type", "sign_in"}, {"account", account}, {"outcome", Name(outcome)}});
    std::weak_ptr<int> weak = alive;
    MainThreadQueue::Post([this, weak, code, done = std::move(done)] {
        if (weak.expired()) return;
        // Set before done runs, so the callback already sees IsSignedIn() as true.
        if (!code.empty()) signedIn = true;
        if (done) done(code);
    });
}

void GoogleSignInStandIn::SignOut() {
    // Logged first, so wasSignedIn holds the state before this call.
    log.Append(Json{{"type", "sign_out"}, {"wasSignedIn", signedIn}});
    signedIn = false;
}

void GoogleSignInStandIn::Reset() {
    log.Clear();
    account = "local-google-user";
    standing = Outcome::Success;
    queued.clear();
    signedIn = false;
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::GoogleSignInStandIn::Shared().Reset(); });
} // namespace
