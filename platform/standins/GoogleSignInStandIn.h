#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/standins/JsonLinesLog.h"

namespace drift {

// Stand-in for Google Sign-In: an interactive sign-in yields a server auth code for a local
// Google identity ("gac1:<google user id>:<nonce>", which the local backend maps to the Google
// user id), or an empty code when scripted to be cancelled or to fail. Like the real sign-in
// task, the answer completes on a worker thread of its own (tasks complete in the order they
// were started); callers hand it to the main thread. Requests are recorded ("google_signin.jsonl").
class GoogleSignInStandIn {
public:
    enum class Outcome { Success, Cancel, Failure };
    // What the game configures Google Sign-In with.
    struct Configuration {
        std::string webClientId;
        bool requestIdToken = false;
        bool useGameSignIn = false;
        bool requestAuthCode = false;
    };
    ~GoogleSignInStandIn();

    void SetConfiguration(const Configuration& value) { configuration = value; }
    // Empty until the game configured it.
    const std::optional<Configuration>& GetConfiguration() const { return configuration; }

    static GoogleSignInStandIn& Shared();

    void SetDataFolder(const std::string& folder) { log.SetFolder(folder); }
    void SetAccount(const std::string& googleUserId) { account = googleUserId; }
    const std::string& Account() const { return account; }
    // The outcome of every sign-in from now on, unless one is queued.
    void SetOutcome(Outcome outcome) { standing = outcome; }
    // The outcome of the next sign-in only (queued ones are used first, in order).
    void QueueOutcome(Outcome outcome) { queued.push_back(outcome); }

    // `done` runs on the task's worker thread with the code ("" when cancelled or failed).
    void AuthenticateUser(std::function<void(const std::string& serverAuthCode)> done);
    void SignOut();
    bool IsSignedIn() const { return signedIn; }
    // Waits for the sign-in tasks started so far (tests).
    void WaitForTasks();

    static std::string MakeServerAuthCode(const std::string& googleUserId);
    const JsonLinesLog& Log() const { return log; }
    void Reset();

private:
    JsonLinesLog log{"google_signin.jsonl"};
    std::string account = "local-google-user";
    Outcome standing = Outcome::Success;
    std::deque<Outcome> queued;
    std::atomic<bool> signedIn{false};
    std::optional<Configuration> configuration;
    std::mutex tasksMutex;
    std::vector<std::thread> tasks;
};

} // namespace drift
