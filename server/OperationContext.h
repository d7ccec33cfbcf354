#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/RequestReader.h"
#include "server/SqliteConnection.h"

namespace drift::server {

class CloudScriptRegistry;
class ServiceClock;
class TitleStore;

// Service-wide settings and collaborators every operation may use.
struct ServiceEnvironment {
    ServiceClock* clock = nullptr;
    CloudScriptRegistry* functions = nullptr;
    int64_t sessionLifetimeMs = 24LL * 3600 * 1000;
    bool developerMode = false; // the developer-only client operations are answered
    // The admin token the developer tools send ("X-Admin-Token") to sign in to bots; empty closes
    // that path. A secret: never logged, never answered.
    std::string adminToken;
    // The content service: its folder, and the host and port of the addresses it answers (the
    // port is known once the front end listens).
    std::string contentFolder;
    std::string contentHost = "127.0.0.1";
    const std::atomic<int>* contentPort = nullptr;
};

// Thrown by an operation that runs first without a write transaction (a login) when it finds it
// has to write after all (a new account); the dispatcher runs it again with one.
struct WriteNeeded {};

// What one operation works with: the request, the title's database inside the request's
// transaction, the service's time for this request and the signed-in player (empty for logins).
struct OperationContext {
    using Json = nlohmann::ordered_json;

    SqliteConnection& db;
    TitleStore& title;
    const ServiceEnvironment& env;
    const RequestReader& request;
    int64_t now = 0;
    std::string playerId;
    std::string titlePlayerId;
    bool writable = true;   // false while a login runs without a write transaction
    bool adminAuthorized = false;   // the request carried the service's admin token

    void RequireWrite() const {
        if (!writable) throw WriteNeeded{};
    }
};

using OperationHandler = std::function<nlohmann::ordered_json(OperationContext&)>;

} // namespace drift::server
