#pragma once
#include <memory>

#include "platform/backend/BackendClient.h"

// The game's one backend client. Every facade of the game sends its calls
// through it; it is made on first use from the active backend settings (the
// address and title the executable chose) and kept for the process.
class PF_Client {
public:
    static drift::BackendClient& Get();
    // Puts a client in place of the current one (tests: a client of their own service).
    static drift::BackendClient& Use(std::unique_ptr<drift::BackendClient> client);
    // Drops the client; the next Get makes a new one (part of the process reset).
    static void Reset();
};
