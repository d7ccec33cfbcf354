/*
 * Plays queued steps in place of real answers, with one queue per operation name, and hands calls
 * that have no step to the wrapped transport. Add and its helpers append steps; Send records the
 * call, takes the front step for its operation and turns it into an answer, a delay or a lost
 * reply. Made-up answers go out through AfterFrames, which keeps the rule that done never runs
 * inside Send.
 */
#include "platform/backend/ScriptedBackend.h"

#include <cmath>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"

namespace drift {

namespace {
// The path of a request URL ("http://127.0.0.1:1234/Client/GetTime" -> "/Client/GetTime").
std::string PathOf(const std::string& url) {
    auto scheme = url.find("://");
    // The search starts past "://" so the scheme's own slashes don't match; a URL without a path
    // gives "/".
    auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? std::string("/") : url.substr(slash);
}

HttpResponse Response(int status, const std::string& body) {
    HttpResponse response;
    response.status = status;
    response.body.assign(body.begin(), body.end());
    response.headers.emplace_back("Content-Type", "application/json");
    return response;
}

HttpResponse NoAnswer(const std::string& reason) {
    HttpResponse response;
    response.error = reason;
    return response;
}
} // namespace

ScriptedBackend::ScriptedBackend(std::shared_ptr<BackendTransport> through) : through(std::move(through)) {}

std::string ScriptedBackend::OperationOf(const std::string& pathOrName) {
    // Both Add and Send key by the last segment, so a step added as "GetTime" matches a call to
    // "/Client/GetTime".
    auto slash = pathOrName.rfind('/');
    return slash == std::string::npos ? pathOrName : pathOrName.substr(slash + 1);
}

ScriptedBackend& ScriptedBackend::Add(const std::string& operation, Step step) {
    script[OperationOf(operation)].push_back(std::move(step));
    return *this;
}

ScriptedBackend& ScriptedBackend::Answer(const std::string& operation, Json data) {
    Json answer{{"code", 200}, {"status", "OK"}, {"data", std::move(data)}};
    return Add(operation, Step{Step::Kind::Answer, 200, DumpJson(answer), 0});
}

ScriptedBackend& ScriptedBackend::Fail(const std::string& operation, BackendErrorCode code,
                                       const std::string& message, int httpStatus) {
    Json answer{{"code", httpStatus},
                {"status", httpStatus == 401 ? "Unauthorized" : httpStatus >= 500 ? "InternalServerError" : "BadRequest"},
                {"error", std::string(BackendErrorName(code))},
                {"errorCode", static_cast<int>(code)},
                {"errorMessage", message}};
    return Add(operation, Step{Step::Kind::Fail, httpStatus, DumpJson(answer), 0});
}

ScriptedBackend& ScriptedBackend::Delay(const std::string& operation, int frames) {
    return Add(operation, Step{Step::Kind::Delay, 0, {}, frames});
}

ScriptedBackend& ScriptedBackend::TimeOut(const std::string& operation) {
    return Add(operation, Step{Step::Kind::TimeOut, 0, {}, 0});
}

ScriptedBackend& ScriptedBackend::Drop(const std::string& operation) {
    return Add(operation, Step{Step::Kind::Drop, 0, {}, 0});
}

void ScriptedBackend::AfterFrames(int frames, std::function<void()> fn) {
    // Each drain of the queue runs only what was posted before it, so every re-post is one frame.
    if (frames <= 1) {
        // A count of zero or less still waits for one drain, so fn never runs inside the caller.
        MainThreadQueue::Post(std::move(fn));
        return;
    }
    MainThreadQueue::Post([frames, fn = std::move(fn)]() mutable { AfterFrames(frames - 1, std::move(fn)); });
}

void ScriptedBackend::Send(HttpRequest request, Done done) {
    std::string path = PathOf(request.url);
    auto parsed = ParseJson(request.body);
    // A body that doesn't parse as JSON is recorded as a plain string.
    Call call{path, parsed.Ok() ? parsed.Value() : Json(request.body), false};
    auto queue = script.find(OperationOf(path));
    if (queue == script.end() || queue->second.empty()) {
        calls.push_back(std::move(call));
        through->Send(std::move(request), std::move(done));
        return;
    }
    Step step = std::move(queue->second.front());
    queue->second.pop_front();
    call.scripted = true;
    calls.push_back(std::move(call));
    switch (step.kind) {
    case Step::Kind::Answer:
    case Step::Kind::Fail:
        AfterFrames(1, [done = std::move(done), response = Response(step.status, step.body)] { done(response); });
        break;
    case Step::Kind::TimeOut: {
        // Nothing is sent; the wait is the request's timeout in fixed steps, rounded up. With a
        // step of 0.02 s, 15 s gives 750 frames; the 1e-9 stops a quotient a hair above 750 from
        // becoming 751.
        int frames = std::max(1, static_cast<int>(std::ceil(request.timeoutSeconds / Time::fixedStep() - 1e-9)));
        AfterFrames(frames, [done = std::move(done)] { done(NoAnswer("timeout")); });
        break;
    }
    case Step::Kind::Delay:
        // The frames count from the arrival of the real answer, not from the send. The response is
        // copied because r is only a reference and the inner callback runs later.
        through->Send(std::move(request), [frames = step.frames, done = std::move(done)](const HttpResponse& r) {
            AfterFrames(frames, [done, r] { done(r); });
        });
        break;
    case Step::Kind::Drop:
        // The call does go out, so its effects on the receiving side stand; only the reply is
        // replaced by an error.
        through->Send(std::move(request),
                      [done = std::move(done)](const HttpResponse&) { done(NoAnswer("connection dropped")); });
        break;
    }
}

size_t ScriptedBackend::Pending() const {
    size_t count = 0;
    for (const auto& [operation, steps] : script) count += steps.size();
    return count;
}

void ScriptedBackend::Clear() {
    // Callbacks already posted aren't cancelled and still run.
    script.clear();
    calls.clear();
}

} // namespace drift
