#pragma once
#include <string>

#include "platform/backend/BackendModels.h"

namespace drift {

// The signed-in player of a client: set by every successful login, cleared by sign-out.
struct BackendSession {
    std::string playFabId;
    std::string sessionTicket;
    std::string entityToken;
    EntityKey entity;   // the title player account

    bool IsSignedIn() const { return !sessionTicket.empty(); }
    void Clear() { *this = BackendSession{}; }
};

} // namespace drift
