#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "server/AdminCommands.h"
#include "server/CloudScriptRegistry.h"
#include "server/ServiceClock.h"

namespace drift::server {

struct LocalServiceOptions {
    // Database of the live title; the development title lives beside it (DevelopmentDatabasePath).
    std::string databasePath;
    std::string contentDir = std::string(DRIFT_CONTENT_DIR) + "/title";
    std::string host = "127.0.0.1";
    int port = 0;                         // 0: any free port
    size_t threads = 8;
    bool reseed = false;                  // load the title content again even if seeded before
    int64_t sessionLifetimeMs = 24LL * 3600 * 1000;
    size_t maxBodyBytes = 1024 * 1024;
    int keepAliveSeconds = 2;
    // Serve the stand-in Google and Game Center sign-ins on a non-loopback host (StandInSignIn).
    bool allowStandInSignIn = false;
    // Register the test server functions ("TestEcho", "TestRefuse"); tests and --test-functions.
    bool testFunctions = false;
};

// The backend service in this process: an HTTP server on loopback with a thread pool, answering
// the client operations for the live and the development title from their SQLite databases.
// Used by the game's embedded default, by test fixtures and by the drift-backend program.
class LocalService {
public:
    LocalService();
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Opens (and on first use seeds) the databases and starts serving; answers the bound port.
    // Throws std::runtime_error when the databases, the content or the port cannot be used.
    int Start(const std::string& databasePath, int port = 0);
    int Start(const LocalServiceOptions& options);
    // Stops serving and closes the databases; safe to call twice.
    void Stop();

    bool IsRunning() const;
    int Port() const;
    std::string BaseAddress() const;   // "http://127.0.0.1:PORT"
    std::string LiveTitleId() const;
    std::string DevelopmentTitleId() const;

    ServiceClock& Clock() { return clock; }
    CloudScriptRegistry& Functions() { return functions; }
    // Operator commands on the live title, or on the development title.
    AdminCommands Admin(bool development = false);

    static std::string DevelopmentDatabasePath(const std::string& liveDatabasePath);

    // One request handled exactly as over HTTP, without the socket (tests and tools in this
    // process). Answers the HTTP status and the JSON body.
    struct Answer {
        int status = 0;
        std::string body;
    };
    Answer Dispatch(const std::string& path, const std::string& sessionTicket, const std::string& entityToken,
                    const std::string& body);

private:
    struct Running;
    ServiceClock clock;
    CloudScriptRegistry functions;
    std::unique_ptr<Running> running;
};

} // namespace drift::server
