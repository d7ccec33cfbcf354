#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/standins/JsonLinesLog.h"

namespace drift {

// Stand-in for Google Sign-In: an interactive sign-in yields a server auth code for a local
// Google identity ("gac1:<google user id>:<nonce>", which the local backend maps to the Google
// user id), or an empty code when scripted to be cancelled or to fail. The answer arrives on the
// main thread in a later frame. Requests are recorded ("google_signin.jsonl").
class GoogleSignInStandIn {
public:
    enum class Outcome { Success, Cancel, Failure };

    static GoogleSignInStandIn& Shared();

    void SetDataFolder(const std::string& folder) { log.SetFolder(folder); }
    void SetAccount(const std::string& googleUserId) { account = googleUserId; }
    const std::string& Account() const { return account; }
    // The outcome of every sign-in from now on, unless one is queued.
    void SetOutcome(Outcome outcome) { standing = outcome; }
    // The outcome of the next sign-in only (queued ones are used first, in order).
    void QueueOutcome(Outcome outcome) { queued.push_back(outcome); }

    void AuthenticateUser(std::function<void(const std::string& serverAuthCode)> done);
    void SignOut();
    bool IsSignedIn() const { return signedIn; }

    static std::string MakeServerAuthCode(const std::string& googleUserId);
    const JsonLinesLog& Log() const { return log; }
    void Reset();

private:
    JsonLinesLog log{"google_signin.jsonl"};
    std::string account = "local-google-user";
    Outcome standing = Outcome::Success;
    std::deque<Outcome> queued;
    bool signedIn = false;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace drift
