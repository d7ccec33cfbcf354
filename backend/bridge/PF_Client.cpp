#include "backend/bridge/PF_Client.h"

#include "app/core/SingletonSlots.h"

namespace {
std::unique_ptr<drift::BackendClient>& Slot() {
    static std::unique_ptr<drift::BackendClient> client;
    return client;
}
} // namespace

drift::BackendClient& PF_Client::Get() {
    SingletonSlots::Track(&PF_Client::Reset);
    auto& client = Slot();
    if (!client) client = std::make_unique<drift::BackendClient>(drift::BackendSettings::Active());
    return *client;
}

drift::BackendClient& PF_Client::Use(std::unique_ptr<drift::BackendClient> client) {
    SingletonSlots::Track(&PF_Client::Reset);
    Slot() = std::move(client);
    return Get();
}

void PF_Client::Reset() { Slot().reset(); }
