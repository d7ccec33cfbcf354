/*
 * Runs the backend in one process: a live and a development database, a dispatcher, a pool of
 * database threads, the HTTP front end and a housekeeping thread, all held by one Running object
 * that exists between Start and Stop. An HTTP request is posted to the pool, handled by the
 * dispatcher and answered through a callback, while Dispatch calls the same dispatcher directly on
 * the caller's thread. Start publishes Running only after the port is bound. Stop ends the front
 * end first, then the pool, then housekeeping, so each part outlives those that use it.
 */
#include "server/LocalService.h"

#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <nlohmann/json.hpp>

#include "server/ApiError.h"
#include "server/ContentOperations.h"
#include "server/GameFunctions.h"
#include "server/HttpFrontEnd.h"
#include "server/LoginFunctions.h"
#include "server/OperationTable.h"
#include "server/RequestDispatcher.h"
#include "server/Sessions.h"
#include "server/SqliteTransaction.h"
#include "server/StandInSignIn.h"
#include "server/TitleBots.h"
#include "server/TitleContent.h"
#include "server/TitleStore.h"

namespace drift::server {

namespace {

// The host named in content addresses: the listening host, loopback for a wildcard one.
std::string ContentHost(const std::string& host) {
    // A wildcard address is for listening and names no host a client can connect to.
    if (host.empty() || host == "0.0.0.0" || host == "::") return "127.0.0.1";
    // An IPv6 address needs brackets so its colons are not taken for the port separator: "::1"
    // becomes "[::1]".
    if (host.find(':') != std::string::npos) return "[" + host + "]";
    return host;
}

using Steady = std::chrono::steady_clock;

// Pending login times are looked at in every round. The two longer periods are only checked when a
// round runs, so a checkpoint comes at the first round after a full second has passed.
constexpr auto kHousekeepingPeriod = std::chrono::milliseconds(200);
constexpr auto kCheckpointPeriod = std::chrono::seconds(1);
constexpr auto kExpiredSessionsPeriod = std::chrono::minutes(10);

double MillisecondsSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Many idle connections need many descriptors: use what the hard limit allows.
void RaiseDescriptorLimit() {
    // A process may raise its soft limit up to the hard one without special rights. A failure is
    // ignored, because DescriptorLimit reads back the limit really in force.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

size_t DescriptorLimit() {
    rlimit limit{};
    // An unknown or unlimited value becomes a large finite number, so the caller can subtract from
    // it and compare.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1'000'000;
    return static_cast<size_t>(limit.rlim_cur);
}

} // namespace

// Members are destroyed in reverse order, so the front end goes before the pool, the dispatcher,
// the stores and the log that its callbacks use. Keep that order when adding members. Callbacks
// and `env` hold plain pointers into this object, so it must stay at one address.
struct LocalService::Running {
    LocalServiceOptions options;
    TitleContent::TitleIds ids;
    std::unique_ptr<RequestLog> log;
    std::unique_ptr<TitleStore> live;
    std::unique_ptr<TitleStore> development;
    ServiceEnvironment env;
    // Atomic because the front end already takes requests when Start stores the port here.
    std::atomic<int> contentPort{0};
    OperationTable operations = OperationTable::Standard();
    std::unique_ptr<RequestDispatcher> dispatcher;
    std::unique_ptr<boost::asio::thread_pool> databaseThreads;
    std::unique_ptr<HttpFrontEnd> front;
    int port = 0;

    std::thread housekeeping;
    std::mutex housekeepingMutex;
    std::condition_variable housekeepingWake;
    // Guarded by housekeepingMutex.
    bool ending = false;
    // Needs no lock: the housekeeping thread uses it, and Stop only after joining that thread.
    std::string lastHousekeepingFault;

    void LogAnswer(const RequestDispatcher::Answer& answer, Steady::time_point start) {
        log->Request(RequestLog::Entry{answer.operation, answer.status, answer.errorName, MillisecondsSince(start),
                                       answer.playerId, answer.cause});
    }

    // Last-login times, checkpoints and old session rows, outside the request path.
    void Housekeep() {
        // The first checkpoint waits one period, while old sessions are swept in the first round.
        auto nextCheckpoint = Steady::now() + kCheckpointPeriod;
        auto nextSessionSweep = Steady::now();
        std::unique_lock lock(housekeepingMutex);
        for (;;) {
            // Returns early only when `ending` is set; otherwise the time-out starts the next
            // round.
            housekeepingWake.wait_for(lock, kHousekeepingPeriod, [&] { return ending; });
            if (ending) break;
            // Released during the database work, so Stop can set `ending` without waiting for it.
            // The next wait checks the flag before sleeping, so it is not missed.
            lock.unlock();
            // Decided once per round, so both databases get the same treatment.
            bool checkpoint = Steady::now() >= nextCheckpoint;
            bool sweep = Steady::now() >= nextSessionSweep;
            for (TitleStore* title : {live.get(), development.get()}) Upkeep(*title, checkpoint, sweep, false);
            // Counted from the end of the work, so a slow checkpoint is not followed at once by
            // another.
            if (checkpoint) nextCheckpoint = Steady::now() + kCheckpointPeriod;
            if (sweep) nextSessionSweep = Steady::now() + kExpiredSessionsPeriod;
            lock.lock();
        }
    }

    // Catches what the database work throws: an exception leaving the housekeeping thread would
    // end the process, and one during Stop would skip the rest of the shutdown.
    void Upkeep(TitleStore& title, bool checkpoint, bool sweep, bool final) {
        try {
            // The write lock is taken only when there is something to write, and before the
            // connection, in the same order as FlushLogins. The last run gives the lock 1000 ms
            // instead of 100.
            if (title.Logins().Pending() > 0 || sweep) {
                auto writeLock = title.LockWrites(final ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(100));
                auto db = title.Pool().Acquire();
                title.Logins().Flush(*db);
                if (sweep) {
                    SqliteTransaction tx(*db, SqliteTransaction::Kind::Write);
                    Sessions::DeleteExpired(*db, env.clock->NowMs());
                    tx.Commit();
                }
            }
            if (checkpoint) {
                auto db = title.Pool().Acquire();
                // PASSIVE copies what it can without waiting for readers or writers, so requests
                // go on. TRUNCATE, used at the end, waits for them and cuts the write-ahead log
                // file to zero length.
                auto q = db->Query(final ? "PRAGMA wal_checkpoint(TRUNCATE)" : "PRAGMA wal_checkpoint(PASSIVE)");
                while (q.Next()) {
                }
            }
            lastHousekeepingFault.clear();
        } catch (const std::exception& e) {
            std::string fault = title.DatabasePath() + ": " + e.what();
            // A fault with the same text as the last one remembered is not logged again, except in
            // the final run, which no later round follows.
            if (fault != lastHousekeepingFault || final)
                log->Warning("cannot write the pending last-login times or checkpoint " + fault);
            lastHousekeepingFault = fault;
        }
    }
};

// The function table belongs to this object and not to Running, so it stays valid across a stop
// and a new start.
LocalService::LocalService() {
    RegisterLoginFunctions(functions);
    RegisterGameFunctions(functions);
}

// Without this a running service would destroy a joinable thread, which ends the process.
LocalService::~LocalService() { Stop(); }

// The new part goes before the extension: "data/title.db" gives "data/title.dev.db", and a plain
// "title" gives "title.dev".
std::string LocalService::DevelopmentDatabasePath(const std::string& liveDatabasePath) {
    std::filesystem::path path(liveDatabasePath);
    auto stem = path.stem().string();
    auto ext = path.extension().string();
    return (path.parent_path() / (stem + ".dev" + ext)).string();
}

// The affinity mask counts the cores this process may use: 2 if it is confined to 2 of 16. The
// fallback can report 0 when the number is unknown, hence the lower bound of 1.
size_t LocalService::UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

int LocalService::Start(const std::string& databasePath, int port) {
    LocalServiceOptions options;
    options.databasePath = databasePath;
    options.port = port;
    return Start(options);
}

// Everything is built in a local Running and moved into `running` at the very end, so an exception
// on the way leaves the service stopped.
int LocalService::Start(const LocalServiceOptions& options) {
    if (running) throw std::runtime_error("the backend service is already running");
    if (options.databasePath.empty()) throw std::runtime_error("no database path given");
    // Checked before anything is opened. The warning is kept until the log exists to take it.
    const std::string standInWarning = StandInSignIn::CheckListenAddress(options.host, options.allowStandInSignIn);
    if (options.testFunctions) functions.RegisterTestFunctions();
    auto r = std::make_unique<Running>();
    r->options = options;
    r->ids = TitleContent::ReadTitleIds(options.contentDir);
    r->log = std::make_unique<RequestLog>(options.logLevel, options.accessLogPath, options.logToStderr);
    if (!standInWarning.empty()) r->log->Warning(standInWarning);

    const std::string livePath = options.databasePath;
    const std::string devPath = DevelopmentDatabasePath(options.databasePath);
    // Both files are checked before either store is opened, so damage in the second stops the
    // start before the first is seeded.
    for (const std::string& path : {livePath, devPath}) {
        std::string problem = SqliteConnection::QuickCheck(path, options.storageVfs);
        if (!problem.empty())
            throw std::runtime_error("database " + path + " is damaged (" + problem +
                                     "); it was left as it is: restore it from a copy or move it aside");
    }

    const size_t cores = UsableCores();
    const size_t ioThreads = options.threads > 0 ? options.threads : cores;
    // On 2 cores the defaults give 2 I/O threads and 4 database threads.
    const size_t dbThreads = options.databaseThreads > 0 ? options.databaseThreads : std::max<size_t>(4, cores);
    SqliteOpenOptions storage;
    storage.vfs = options.storageVfs;
    // One more than the database threads, since housekeeping also takes a connection from the
    // pool.
    r->live = std::make_unique<TitleStore>(r->ids.live, livePath, dbThreads + 1, storage);
    r->development = std::make_unique<TitleStore>(r->ids.development, devPath, dbThreads + 1, storage);
    r->development->MarkDevelopment();
    for (TitleStore* title : {r->live.get(), r->development.get()}) {
        // Seeding would have to write, so such a database is passed over and the service starts
        // with what it holds.
        if (!title->StartWarning().empty()) {
            r->log->Warning("database " + title->DatabasePath() + " cannot be written (" + title->StartWarning() +
                            "): reads and logins of existing accounts are served, writes answer ServiceUnavailable");
            continue;
        }
        auto db = title->Pool().Acquire();
        bool seeded = false;
        {
            // The read transaction ends with this block, before Seed writes on the same
            // connection.
            SqliteTransaction tx(*db, SqliteTransaction::Kind::Read);
            seeded = TitleContent::IsCurrent(*db, options.contentDir);   // this format, these files
        }
        if (!seeded || options.reseed) TitleContent::Seed(*db, options.contentDir, true);
        // Bots follow the content, and `reseed` does not force them: they are put only when not
        // current.
        if (options.seedBots) {
            bool current = false;
            {
                SqliteTransaction tx(*db, SqliteTransaction::Kind::Read);
                current = TitleBots::IsCurrent(*db, options.contentDir);
            }
            if (!current) {
                int bots = TitleBots::Seed(*db, options.contentDir, clock.NowMs());
                r->log->Info("title " + title->TitleId() + ": " + std::to_string(bots) + " league bots put");
            }
        }
    }
    // The clock and the functions belong to this object and outlive Running. The port is passed as
    // a pointer because it is known only after the front end has bound.
    r->env.clock = &clock;
    r->env.functions = &functions;
    r->env.sessionLifetimeMs = options.sessionLifetimeMs;
    r->env.developerMode = options.developerMode;
    r->env.adminToken = options.adminToken;
    r->env.contentFolder = options.contentFilesDir;
    r->env.contentHost = ContentHost(options.host);
    r->env.contentPort = &r->contentPort;
    r->dispatcher = std::make_unique<RequestDispatcher>(
        r->operations,
        std::map<std::string, TitleStore*>{{r->ids.live, r->live.get()}, {r->ids.development, r->development.get()}},
        r->env);
    r->databaseThreads = std::make_unique<boost::asio::thread_pool>(dbThreads);

    // Has to come before the connection cap below is computed. With a soft limit of 1024 and a
    // hard one of 4096, the limit becomes 4096 and the cap at most 3968.
    RaiseDescriptorLimit();
    HttpFrontEndOptions http;
    http.host = options.host;
    http.port = options.port;
    http.ioThreads = ioThreads;
    // Keep descriptors for the databases and the log beside the connections.
    http.maxConnections = std::min(options.maxConnections, DescriptorLimit() > 128 ? DescriptorLimit() - 128 : 1);
    http.maxBodyBytes = options.maxBodyBytes;
    http.maxHeaderBytes = options.maxHeaderBytes;
    http.idleTimeout = std::chrono::milliseconds(options.idleTimeoutMs);
    http.readTimeout = std::chrono::milliseconds(options.readTimeoutMs);
    // The stand-in of the public geo-IP service the licence dialogs ask for a country.
    http.getAnswers["/json"] = nlohmann::ordered_json{{"countryCode", options.country}}.dump();
    http.filePrefix = std::string(ContentOperations::kPathPrefix);
    // The folder is copied into the lambda, because `options` belongs to the caller and may be
    // gone when a request arrives. A path that cannot be decoded answers none, like a file that is
    // not there.
    http.files = [folder = options.contentFilesDir](const std::string& rest) -> std::optional<std::string> {
        auto key = ContentOperations::DecodePath(rest);
        if (!key) return std::nullopt;
        return ContentOperations::Read(folder, *key);
    };
    // Stays valid after `r` is moved into `running`, since the move hands over ownership and
    // leaves the object where it is.
    Running* rp = r.get();
    r->front = std::make_unique<HttpFrontEnd>(
        http,
        [rp](HttpRequest request, HttpFrontEnd::Reply reply) {
            // Taken before posting, so the logged time includes the wait for a free database
            // thread.
            auto start = Steady::now();
            boost::asio::post(*rp->databaseThreads, [rp, start, request = std::move(request),
                                                     reply = std::move(reply)]() mutable {
                rp->dispatcher->Handle(
                    RequestDispatcher::Request{std::move(request.path), std::move(request.sessionTicket),
                                               std::move(request.entityToken), std::move(request.body),
                                               std::move(request.adminToken)},
                    [rp, start, reply = std::move(reply)](RequestDispatcher::Answer answer) {
                        // Logged first, because the next line moves the body out of the answer.
                        rp->LogAnswer(answer, start);
                        reply(answer.status, std::move(answer.body));
                    });
            });
        },
        [rp](int status, const std::string& errorName) {
            // These requests never reached the dispatcher, so they have no operation name,
            // duration or player to log.
            if (status == 0) rp->log->Debug("connection dropped: " + errorName);
            else rp->log->Request(RequestLog::Entry{"(http)", status, errorName, 0, {}, {}});
        });
    try {
        // Requests can arrive from here on, before `running` is set; what their callbacks use is
        // already built.
        r->port = r->front->Start();
        r->contentPort = r->port;
    } catch (...) {
        r->databaseThreads->join();
        throw;
    }
    // Started only after the bind has succeeded, so a failed bind never leaves a joinable thread
    // to destroy.
    r->housekeeping = std::thread([rp] { rp->Housekeep(); });
    r->log->Info("serving http://" + options.host + ":" + std::to_string(r->port) + " (live title " + r->ids.live +
                 " in " + livePath + ", development title " + r->ids.development + " in " + devPath + "; " +
                 std::to_string(ioThreads) + " I/O threads, " + std::to_string(dbThreads) + " database threads)");
    running = std::move(r);
    return running->port;
}

void LocalService::Stop() {
    if (!running) return;
    auto& r = *running;
    // The callback waits for the pool while the I/O threads still run, so answers from work
    // already posted can still be sent.
    r.front->Stop(std::chrono::milliseconds(5000), [&r] { r.databaseThreads->join(); });
    {
        // Set under the mutex, or the thread could check the flag, miss the notification and sleep
        // through another period.
        std::lock_guard lock(r.housekeepingMutex);
        r.ending = true;
    }
    r.housekeepingWake.notify_all();
    if (r.housekeeping.joinable()) r.housekeeping.join();
    // Housekeeping has been joined, so this runs alone; it writes the login times still pending
    // and makes the final checkpoint.
    for (TitleStore* title : {r.live.get(), r.development.get()}) r.Upkeep(*title, true, false, true);
    r.log->Info("stopped");
    // Must come before the reset, which destroys the log.
    r.log->Flush();
    running.reset();
}

bool LocalService::IsRunning() const { return running != nullptr; }
// The plain getters answer 0 or an empty string when stopped, while Log, Dispatch and Admin throw.
int LocalService::Port() const { return running ? running->port : 0; }
std::string LocalService::BaseAddress() const {
    return running ? "http://" + running->options.host + ":" + std::to_string(running->port) : std::string();
}
std::string LocalService::LiveTitleId() const { return running ? running->ids.live : std::string(); }
std::string LocalService::DevelopmentTitleId() const { return running ? running->ids.development : std::string(); }

// The reference is valid only until Stop, which destroys the log.
RequestLog& LocalService::Log() {
    if (!running) throw std::runtime_error("the backend service is not running");
    return *running->log;
}

// Writes the pending login times now instead of in the next housekeeping round. Unlike in Upkeep,
// a failure reaches the caller.
void LocalService::FlushLogins() {
    if (!running) return;
    for (TitleStore* title : {running->live.get(), running->development.get()}) {
        auto writeLock = title->LockWrites();
        auto db = title->Pool().Acquire();
        title->Logins().Flush(*db);
    }
}

LocalService::Answer LocalService::Dispatch(const std::string& path, const std::string& sessionTicket,
                                           const std::string& entityToken, const std::string& body,
                                           const std::string& adminToken) {
    if (!running) throw std::runtime_error("the backend service is not running");
    // The front end's body limit does not cover direct calls, so it is repeated here. A body of
    // exactly the limit passes; a larger one gets the wire-format error without reaching the
    // dispatcher or the log.
    if (body.size() > running->options.maxBodyBytes) {
        ApiError error(ErrorCode::BodyTooLarge, "The request body is larger than allowed", 413);
        return Answer{413, error.ToWire().dump()};
    }
    auto start = Steady::now();
    auto answer = running->dispatcher->Handle(path, sessionTicket, entityToken, body, adminToken);
    running->LogAnswer(answer, start);
    return Answer{answer.status, answer.body};
}

// Works on a store owned by Running, so the result should not be used after Stop.
AdminCommands LocalService::Admin(bool development) {
    if (!running) throw std::runtime_error("the backend service is not running");
    return AdminCommands(development ? *running->development : *running->live, clock);
}

} // namespace drift::server
