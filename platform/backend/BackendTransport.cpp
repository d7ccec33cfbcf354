/*
 * Keeps the one transport slot that clients share and falls back to HTTP while it is empty. Active
 * and SetActive both take activeMutex, so a swap can't tear a read. Callers get a shared_ptr, so a
 * transport that has been replaced lives on while a sender still holds it.
 */
#include "platform/backend/BackendTransport.h"

#include <mutex>

#include "platform/reset/ProcessReset.h"

namespace drift {

namespace {
class HttpTransport : public BackendTransport {
public:
    void Send(HttpRequest request, Done done) override { Http::Send(std::move(request), std::move(done)); }
};

std::mutex activeMutex;
// Null means HTTP. Hold activeMutex while using the returned reference.
std::shared_ptr<BackendTransport>& ActiveSlot() {
    static std::shared_ptr<BackendTransport> active;
    return active;
}
} // namespace

std::shared_ptr<BackendTransport> BackendTransport::OverHttp() {
    static const std::shared_ptr<BackendTransport> http = std::make_shared<HttpTransport>();
    return http;
}

std::shared_ptr<BackendTransport> BackendTransport::Active() {
    std::lock_guard lock(activeMutex);
    return ActiveSlot() ? ActiveSlot() : OverHttp();
}

void BackendTransport::SetActive(std::shared_ptr<BackendTransport> transport) {
    std::lock_guard lock(activeMutex);
    ActiveSlot() = std::move(transport);
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset): clients send over HTTP again.
[[maybe_unused]] const bool resetRegistered =
    drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::BackendTransport::SetActive(nullptr); });
} // namespace
