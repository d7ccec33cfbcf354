#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "server/AdminCommands.h"
#include "server/CloudScriptRegistry.h"
#include "server/RequestLog.h"
#include "server/ServiceClock.h"

namespace drift::server {

struct LocalServiceOptions {
    // Database of the live title; the development title lives beside it (DevelopmentDatabasePath).
    std::string databasePath;
    std::string contentDir = std::string(DRIFT_CONTENT_DIR) + "/title";
    std::string host = "127.0.0.1";
    int port = 0;                         // 0: any free port
    size_t threads = 0;                   // I/O threads; 0: one per core this process may run on
    size_t databaseThreads = 0;           // threads for the blocking database work; 0: one per core, at least 4
    size_t maxConnections = 4096;         // open connections; beyond, a new one is answered 503 and closed
    bool reseed = false;                  // load the title content again even if seeded before
    // Put the league's bots (<contentDir>/bots.json, TitleBots) when the file changed since they
    // were last put: the game's own service and drift-backend do; test fixtures start without them.
    bool seedBots = false;
    int64_t sessionLifetimeMs = 24LL * 3600 * 1000;
    size_t maxBodyBytes = 1024 * 1024;
    size_t maxHeaderBytes = 16 * 1024;
    int idleTimeoutMs = 30'000;           // a kept-alive connection waiting for its next request
    int readTimeoutMs = 10'000;           // from a request's first byte to its last
    RequestLog::Level logLevel = RequestLog::Level::Error;
    std::string accessLogPath;            // "" for standard error only
    bool logToStderr = true;
    std::string storageVfs;               // a SQLite VFS by name ("" for the default; tests inject faults)
    // Serve the stand-in Google and Game Center sign-ins on a non-loopback host (StandInSignIn).
    bool allowStandInSignIn = false;
    // Register the test server functions ("TestEcho", "TestRefuse"); tests and --test-functions.
    bool testFunctions = false;
    // Developer mode: the developer-only client operations are answered (else refused as not
    // enabled for game clients). Off unless asked for (drift-backend --developer).
    bool developerMode = false;
    // The admin token ("X-Admin-Token") that lets the developer tools sign in to bots and makes
    // the accounts they create bots; empty (the default) closes that path. Only the refusal of a
    // custom-id sign-in to a bot is lifted: operator commands stay off the wire.
    std::string adminToken;
    // The content service's files (ContentOperations): GetContentDownloadUrl answers their
    // addresses on this service, which serves them to GET "/Content/<key>".
    std::string contentFilesDir = std::string(DRIFT_CONTENT_DIR) + "/cdn";
    // The country the geo-IP answer names: GET "/json" answers {"countryCode": country}.
    std::string country = "DF";
};

// The backend service in this process: the event-driven HTTP front end on loopback, database
// threads, and the client operations for the live and the development title from their SQLite
// databases. Used by the game's embedded default, by test fixtures and by the drift-backend program.
class LocalService {
public:
    LocalService();
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Checks the databases (SQLite's quick check; a damaged file is refused, never rewritten),
    // opens (and on first use seeds) them and starts serving; answers the bound port. Throws
    // std::runtime_error when the databases, the content or the port cannot be used.
    int Start(const std::string& databasePath, int port = 0);
    int Start(const LocalServiceOptions& options);
    // Stops accepting, lets the requests in flight finish, writes the pending last-login times,
    // checkpoints the write-ahead logs and closes the databases; safe to call twice.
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
    // The service's log (while running).
    RequestLog& Log();
    // Writes the pending last-login times now (they are otherwise written a moment later).
    void FlushLogins();

    static std::string DevelopmentDatabasePath(const std::string& liveDatabasePath);
    // The cores this process may run on (at least 1).
    static size_t UsableCores();

    // One request handled exactly as over HTTP, without the socket (tests and tools in this
    // process). Answers the HTTP status and the JSON body.
    struct Answer {
        int status = 0;
        std::string body;
    };
    Answer Dispatch(const std::string& path, const std::string& sessionTicket, const std::string& entityToken,
                    const std::string& body, const std::string& adminToken = {});

private:
    struct Running;
    ServiceClock clock;
    CloudScriptRegistry functions;
    std::unique_ptr<Running> running;
};

} // namespace drift::server
