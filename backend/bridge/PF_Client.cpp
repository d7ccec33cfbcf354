/*
 * Holds the one backend client in a function-local slot that Get fills when empty, Use refills and
 * Reset empties.
 */
#include "backend/bridge/PF_Client.h"

#include "platform/reset/ProcessReset.h"

namespace {
std::unique_ptr<drift::BackendClient>& Slot() {
    static std::unique_ptr<drift::BackendClient> client;
    return client;
}
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_Client::Reset);
} // namespace

drift::BackendClient& PF_Client::Get() {
    auto& client = Slot();
    if (!client) client = std::make_unique<drift::BackendClient>(drift::BackendSettings::Active());
    return *client;
}

drift::BackendClient& PF_Client::Use(std::unique_ptr<drift::BackendClient> client) {
    // Destroys the previous client, so references from earlier Get calls end here. After a null
    // argument, Get builds the default client.
    Slot() = std::move(client);
    return Get();
}

void PF_Client::Reset() { Slot().reset(); }
