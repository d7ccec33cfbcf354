#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/BackendErrorCode.h"
#include "platform/backend/BackendTransport.h"
#include "platform/json/JsonRecord.h"

namespace drift {

// The client layer's test seam: a transport that plays chosen answers for chosen calls and passes
// every other call on to the real one (the local service over HTTP). Each scripted step is used
// by exactly one call of its operation, in the order scripted; it is for what the service cannot
// produce on purpose (a time-out, a dropped answer, a slow answer, an answer the service would
// never give). Answers still arrive on the main thread in a later frame. Main thread only.
//
//     auto fake = std::make_shared<ScriptedBackend>();
//     BackendTransport::SetActive(fake);
//     fake->TimeOut("GetUserData");           // the next GetUserData sees "timeout"
class ScriptedBackend : public BackendTransport {
public:
    // A call as it was sent: its path ("/Client/GetUserData"), its JSON body, and whether a
    // scripted step took it.
    struct Call {
        std::string path;
        Json body;
        bool scripted = false;
    };

    explicit ScriptedBackend(std::shared_ptr<BackendTransport> through = BackendTransport::OverHttp());

    // Operations are named by their path ("/Client/GetUserData") or their last part ("GetUserData").
    // The call is answered with success and these result fields; nothing is sent on.
    ScriptedBackend& Answer(const std::string& operation, Json data);
    // The call is answered with the platform's error form; nothing is sent on.
    ScriptedBackend& Fail(const std::string& operation, BackendErrorCode code, const std::string& message,
                          int httpStatus = 400);
    // The call goes on to the service; its answer arrives `frames` frames later than it would.
    ScriptedBackend& Delay(const std::string& operation, int frames);
    // The call reaches nobody; the client sees "timeout" once the call's time-out has passed in
    // frames of the fixed step (at least one frame).
    ScriptedBackend& TimeOut(const std::string& operation);
    // The call goes on and takes effect on the service, but its answer is lost: the client sees
    // "connection dropped".
    ScriptedBackend& Drop(const std::string& operation);

    void Send(HttpRequest request, Done done) override;

    const std::vector<Call>& Calls() const { return calls; }
    // Scripted steps that no call has taken yet.
    size_t Pending() const;
    // Forgets the script and the recorded calls.
    void Clear();

    // Runs `fn` on the main thread `frames` frames from now (1: the next frame).
    static void AfterFrames(int frames, std::function<void()> fn);

private:
    struct Step {
        enum class Kind { Answer, Fail, Delay, TimeOut, Drop } kind = Kind::Answer;
        int status = 200;
        std::string body;
        int frames = 0;
    };
    ScriptedBackend& Add(const std::string& operation, Step step);
    static std::string OperationOf(const std::string& pathOrName);

    std::shared_ptr<BackendTransport> through;
    std::map<std::string, std::deque<Step>> script;
    std::vector<Call> calls;
};

} // namespace drift
