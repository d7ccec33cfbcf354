#pragma once
#include <functional>
#include <memory>

#include "platform/http/Http.h"

namespace drift {

// What carries the client layer's calls to the service: HTTP (platform/http) unless a test put
// another transport in its place (ScriptedBackend). Every BackendClient sends through the active
// transport of the moment it sends; a call under way keeps the transport it was sent on.
class BackendTransport {
public:
    using Done = std::function<void(const HttpResponse&)>;

    virtual ~BackendTransport() = default;
    // Sends one call; `done` runs on the main thread in a later frame, never inside Send.
    virtual void Send(HttpRequest request, Done done) = 0;

    // The transport clients send through now (the HTTP one unless another is installed).
    static std::shared_ptr<BackendTransport> Active();
    // Installs a transport for every client; nullptr goes back to HTTP.
    static void SetActive(std::shared_ptr<BackendTransport> transport);
    // The HTTP transport (platform/http).
    static std::shared_ptr<BackendTransport> OverHttp();
};

} // namespace drift
