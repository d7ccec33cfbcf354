#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drift {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET"; // "GET", "POST" or "PUT"
    std::string url;            // http://host:port/path?query (https when the library has TLS)
    HttpHeaders headers;
    std::string body;
    std::string contentType;    // for a body
    double timeoutSeconds = 30; // for the whole exchange
    // When set, the share of the answer's body received so far (0 to 1, from its length), written
    // from the worker thread while the answer arrives.
    std::shared_ptr<std::atomic<float>> progress;
};

// What came back. With no answer at all `error` says why ("connection refused",
// "timeout", "connection dropped", ...) and `status` is 0; any answer from the
// server, error statuses included, has an empty `error`.
struct HttpResponse {
    int status = 0;
    std::vector<std::uint8_t> body;
    HttpHeaders headers;
    std::string error;

    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
    std::string Text() const { return std::string(body.begin(), body.end()); }
};

// HTTP client. Requests run on a small pool of worker threads; the answer is
// delivered through MainThreadQueue, so the callback runs on the main thread at
// the start of a later frame, never inside the call that started the request.
class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static void Send(HttpRequest request, Callback done);
    static void Get(const std::string& url, Callback done, double timeoutSeconds = 30, HttpHeaders headers = {});
    static void PostJson(const std::string& url, std::string jsonBody, Callback done, HttpHeaders headers = {},
                         double timeoutSeconds = 30);

    // Whether the device has a network to try: a non-loopback interface that is up.
    // An override (a setting or a test) replaces the check; nullopt removes it.
    static bool IsReachable();
    static void SetReachableOverride(std::optional<bool> reachable);

    // Requests whose answers are not posted yet.
    static size_t InFlight();
    // Stops the workers after the requests already running; requests still queued
    // are answered with the error "shut down". The next request starts them again.
    static void Shutdown();
};

} // namespace drift
