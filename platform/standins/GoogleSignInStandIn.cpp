#include "platform/standins/GoogleSignInStandIn.h"

#include <random>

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
    for (int i = 0; i < 16; ++i) nonce.push_back(hex[rd() & 15]);
    return "gac1:" + googleUserId + ":" + nonce;
}

void GoogleSignInStandIn::AuthenticateUser(std::function<void(const std::string& serverAuthCode)> done) {
    Outcome outcome = standing;
    if (!queued.empty()) {
        outcome = queued.front();
        queued.pop_front();
    }
    std::string code = outcome == Outcome::Success ? MakeServerAuthCode(account) : std::string();
    log.Append(Json{{"type", "sign_in"}, {"account", account}, {"outcome", Name(outcome)}});
    if (!code.empty()) signedIn = true;
    std::lock_guard lock(tasksMutex);
    // Each task waits for the one before, so answers come in the order of the requests.
    std::thread previous = tasks.empty() ? std::thread() : std::move(tasks.back());
    if (!tasks.empty()) tasks.pop_back();
    tasks.emplace_back([previous = std::move(previous), code, done = std::move(done)]() mutable {
        if (previous.joinable()) previous.join();
        if (done) done(code);
    });
}

void GoogleSignInStandIn::WaitForTasks() {
    std::vector<std::thread> running;
    {
        std::lock_guard lock(tasksMutex);
        running.swap(tasks);
    }
    for (auto& task : running)
        if (task.joinable()) task.join();
}

GoogleSignInStandIn::~GoogleSignInStandIn() { WaitForTasks(); }

void GoogleSignInStandIn::SignOut() {
    log.Append(Json{{"type", "sign_out"}, {"wasSignedIn", signedIn.load()}});
    signedIn = false;
}

void GoogleSignInStandIn::Reset() {
    WaitForTasks();
    log.Clear();
    configuration.reset();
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
