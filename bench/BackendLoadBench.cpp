// Load on the backend service over loopback, run as the drift-backend program with its shipped
// defaults: closed-loop clients (1, 8, 64), each with its own keep-alive connection, first with
// the service pinned to core 0 (the per-core figures; the clients run on the other cores), then
// with the service on every core. Prints one table: requests per second, latency percentiles,
// requests without an answer, and the targets.
//
//   cmake --build build --target bench_backendloadbench drift-backend
//   ./build/bench/bench_backendloadbench --benchmark_filter=Table
//   DRIFT_BENCH_SERVICE_ARGS="--threads 4 --db-threads 8" ./build/bench/bench_backendloadbench ...
//
// The bench pins the service itself (as `taskset -c 0 drift-backend --db ...` would). A second
// benchmark kills the service with SIGKILL under write load a few times and checks, after each
// restart, the database's integrity and that every acknowledged write is there (the long form of
// the CTest check). Figures from a shared machine are noisy: run it on a quiet one.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "server/LocalService.h"
#include "server/SqliteConnection.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Returns an empty string when the file can't be opened, so the constructor below can poll for the
// service's output before the child has created it.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// drift-backend as a child process, optionally pinned to one core.
class ServiceProcess {
public:
    // Forks, redirects the child's output to files in dir and replaces the child with the service.
    // The parent then polls service.out for the line naming the port. If that line never comes,
    // port stays 0, which callers have to check or every connection fails.
    ServiceProcess(const std::filesystem::path& dir, const std::string& db, int pinnedCore) {
        std::filesystem::path out = dir / "service.out", err = dir / "service.err";
        std::error_code ec;
        std::filesystem::remove(out, ec);   // not to read the port of the run before
        pid = fork();
        if (pid == 0) {
            // Set between fork and exec because the affinity mask survives execv and is inherited
            // by the threads the service starts. A negative core leaves the mask inherited from
            // the bench.
            if (pinnedCore >= 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(pinnedCore, &set);
                sched_setaffinity(0, sizeof(set), &set);
            }
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            // DRIFT_BENCH_SERVICE_ARGS adds options to compare with the shipped defaults.
            std::vector<std::string> args = {DRIFT_BACKEND_PROGRAM, "--db", db};
            // Split at whitespace only, so an option value can't contain a space, even in quotes.
            if (const char* extra = std::getenv("DRIFT_BENCH_SERVICE_ARGS")) {
                std::istringstream words(extra);
                for (std::string w; words >> w;) args.push_back(w);
            }
            // execv wants a null-terminated array of mutable pointers. They point into the strings
            // of args, so args must not change after this loop.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(DRIFT_BACKEND_PROGRAM, argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the parent, which would otherwise run or be flushed twice.
            _exit(127);
        }
        static const std::regex serving("on port ([0-9]+)");
        // Up to 2,000 polls 5 ms apart, so a service that never reports its port is given up after
        // about 10 seconds.
        for (int i = 0; i < 2000 && port == 0; ++i) {
            std::smatch m;
            std::string text = ReadAll(out);
            if (std::regex_search(text, m, serving)) port = std::stoi(m[1]);
            else std::this_thread::sleep_for(5ms);
        }
    }
    ~ServiceProcess() { Stop(SIGTERM); }
    // Sends the signal, waits until the process is gone and returns the raw wait status. A second
    // call returns 0 without signalling, so the destructor can follow an explicit Stop.
    int Stop(int sig) {
        if (pid <= 0) return 0;
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        // Once reaped, the process id may be given to another process, so it must not be signalled
        // again.
        pid = -1;
        return status;
    }
    // 0 until the service has printed its port.
    int port = 0;

private:
    pid_t pid = -1;
};

// One keep-alive connection speaking just enough HTTP/1.1 for the service's answers.
class Connection {
public:
    // Connects to loopback. On failure fd becomes -1 and every Post answers 0, so callers see a
    // failed connection as a missing answer.
    explicit Connection(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            close(fd);
            fd = -1;
        }
        int one = 1;
        // Without this, Nagle's algorithm could hold back a small segment until an earlier one is
        // acknowledged, and that wait would show up in the latencies.
        if (fd >= 0) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }
    ~Connection() {
        if (fd >= 0) close(fd);
    }
    // Answers the status (0: no answer within 5 s) and the body.
    int Post(const std::string& path, const std::string& body, const std::string& ticket, std::string* answer) {
        if (fd < 0) return 0;
        std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
        if (!ticket.empty()) request += "X-Authorization: " + ticket + "\r\n";
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which would end the bench when the service is killed under load. A partial send counts
        // as no answer.
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return 0;
        // One deadline for the whole answer, not for each read: the wait passed to poll shrinks
        // with every chunk.
        auto deadline = Clock::now() + 5s;
        for (;;) {
            // Looks at the buffered bytes first and reads more only while the header or the body
            // is incomplete, as an answer may arrive in several pieces.
            auto end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                auto at = buffer.find("Content-Length: ");
                // The header is matched with exactly this spelling and must lie before the blank
                // line, so the same text inside a body is ignored. 16 is the length of
                // "Content-Length: "; without the header the body counts as empty.
                size_t length = at != std::string::npos && at < end ? std::stoul(buffer.substr(at + 16)) : 0;
                if (buffer.size() >= end + 4 + length) {
                    // In "HTTP/1.1 200 OK" the status starts after the nine characters of
                    // "HTTP/1.1 ".
                    int status = std::stoi(buffer.substr(9, 3));
                    if (answer) *answer = buffer.substr(end + 4, length);
                    // Removes just this answer, so the next Post on the connection starts at its
                    // own status line.
                    buffer.erase(0, end + 4 + length);
                    return status;
                }
            }
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return 0;
            char chunk[16384];
            ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
            // 0 means the service closed the connection, a negative value an error; neither leaves
            // a complete answer.
            if (n <= 0) return 0;
            buffer.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    int fd = -1;
    // Bytes received but not yet returned as an answer; kept between calls.
    std::string buffer;
};

const std::string kTitle = "D71F7";

std::string Ticket(const std::string& answer) {
    // Parsing with exceptions off gives a discarded value for bad text, which is not an object, so
    // a malformed or empty answer yields an empty ticket.
    Json json = Json::parse(answer, nullptr, false);
    return json.is_object() && json.contains("data") ? json["data"].value("SessionTicket", "") : std::string();
}

// One row of the printed table. Latencies are in milliseconds, and requests counts every timed
// call, whatever its status.
struct Cell {
    std::string cores, operation;
    int clients = 0;
    double perSecond = 0, p50 = 0, p99 = 0, max = 0;
    // Unanswered covers any status other than 200, not only timeouts, plus one for each client
    // that sent nothing.
    size_t requests = 0, unanswered = 0;
    // Stays empty for combinations without a target.
    std::string target;
};

// Login reuses one account per client, Registration creates a new account with each request, and
// GetUserData reads with the ticket from the client's first login.
enum class Operation { Login, Registration, GetUserData };

// Runs one table cell. Each client thread connects and logs in, then waits at a common start so
// that setup is not measured. Until the end time it sends its next request only after the last one
// was answered or given up, and the results are merged after the join.
Cell Run(int port, Operation op, int clients, std::chrono::milliseconds duration, const std::string& runTag) {
    // One slot per client, written only by that client's thread and read after the join, so no
    // lock is needed.
    std::vector<std::vector<double>> latencies(clients);
    std::vector<size_t> unanswered(clients, 0);
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    // Plain variables shared with the threads: they must be set before go, whose atomic store
    // makes them visible to a thread that sees it true.
    Clock::time_point start, end;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Connection connection(port);
            std::string customId = "bench-" + std::to_string(c), answer, ticket;
            // The first login may create the account; the one built after it leaves CreateAccount
            // out, so the timed logins are for an existing account.
            std::string login = Json{{"TitleId", kTitle}, {"CustomId", customId}, {"CreateAccount", true}}.dump();
            if (connection.Post("/Client/LoginWithCustomID", login, "", &answer) == 200) ticket = Ticket(answer);
            login = Json{{"TitleId", kTitle}, {"CustomId", customId}}.dump();
            ++ready;
            while (!go) std::this_thread::yield();
            // The end time is checked only before sending, so a request already under way is
            // finished and counted.
            for (size_t n = 0; Clock::now() < end; ++n) {
                std::string path = "/Client/LoginWithCustomID", body = login, auth;
                if (op == Operation::Registration)
                    body = Json{{"TitleId", kTitle}, {"CustomId", "new-" + runTag + "-" + std::to_string(c) + "-" + std::to_string(n)},
                                {"CreateAccount", true}}.dump();
                if (op == Operation::GetUserData) {
                    path = "/Client/GetUserData";
                    body = R"({"Keys":["PlayerData"]})";
                    auth = ticket;
                }
                // Building the body stays outside the timed span, so only the exchange itself
                // counts as latency.
                auto t0 = Clock::now();
                int status = connection.Post(path, body, auth, nullptr);
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (status != 200) ++unanswered[c];
            }
        });
    while (ready < clients) std::this_thread::sleep_for(1ms);
    start = Clock::now();
    end = start + duration;
    go = true;
    for (auto& t : threads) t.join();
    // Measured up to the last join rather than taken from duration, because the final requests run
    // past the end time.
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    Cell cell;
    cell.clients = clients;
    for (int c = 0; c < clients; ++c) {
        all.insert(all.end(), latencies[c].begin(), latencies[c].end());
        cell.unanswered += unanswered[c];
        if (latencies[c].empty()) ++cell.unanswered;   // a client that never got to send
    }
    std::sort(all.begin(), all.end());
    // Picks a sample by rank without interpolation: with 1,000 samples, p99 is index 990, the
    // 991st smallest. The cap keeps the index within the array.
    auto at = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<size_t>(p * static_cast<double>(all.size())))]; };
    cell.requests = all.size();
    cell.perSecond = static_cast<double>(all.size()) / seconds;
    cell.p50 = at(0.50);
    cell.p99 = at(0.99);
    cell.max = all.empty() ? 0 : all.back();
    return cell;
}

// Allows the calling thread every core except skipCore; -1 excludes none. Client threads and the
// service process started afterwards inherit this mask.
void PinBenchTo(int skipCore) {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    // On a single-core machine core 0 stays allowed, since an empty mask would be refused.
    for (int i = 0; i < cores; ++i)
        if (i != skipCore || cores == 1) CPU_SET(i, &set);
    sched_setaffinity(0, sizeof(set), &set);
}

void BM_BackendLoadTable(benchmark::State& state) {
    std::vector<Cell> cells;
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("drift-backend-bench-" + std::to_string(rd()));
    for (auto _ : state) {
        // The pinned pass comes first, then -1 for the pass on every core.
        for (int pinned : {0, -1}) {
            std::filesystem::create_directories(dir);
            // Must come before the service starts: in the second pass the child keeps the bench's
            // mask, which would still leave out core 0.
            PinBenchTo(pinned);
            ServiceProcess service(dir, (dir / "bench.sqlite").string(), pinned);
            if (service.port == 0) {
                state.SkipWithError("drift-backend did not start");
                return;
            }
            const std::string cores = pinned >= 0 ? "1 (pinned)" : std::to_string(std::thread::hardware_concurrency());
            for (auto [op, name] : {std::pair{Operation::Login, "login (existing)"},
                                    std::pair{Operation::Registration, "registration"},
                                    std::pair{Operation::GetUserData, "GetUserData"}})
                for (int clients : {1, 8, 64}) {
                    // The tag keeps registration ids apart between cells that share a database: in
                    // the pinned pass, 8 clients give "18" and ids such as "new-18-3-0". The
                    // second pass starts with a new directory, so its tags may repeat.
                    Cell cell = Run(service.port, op, clients, 1500ms, cores.substr(0, 1) + std::to_string(clients));
                    cell.cores = cores;
                    cell.operation = name;
                    bool perCore = pinned >= 0;
                    // Throughput is judged only with several clients, because a single closed-loop
                    // client mostly measures the round trip.
                    if (op == Operation::Login && perCore && clients > 1)
                        cell.target = cell.perSecond >= 9000 ? "ok (>= 9,000/s)" : "MISSED (>= 9,000/s)";
                    if (op == Operation::Registration && perCore && clients > 1)
                        cell.target = cell.perSecond >= 3000 ? "ok (>= 3,000/s)" : "MISSED (>= 3,000/s)";
                    if (op == Operation::GetUserData && !perCore)
                        cell.target = cell.p99 <= 1.0 ? "ok (p99 <= 1 ms)" : "MISSED (p99 <= 1 ms)";
                    if (op != Operation::GetUserData && !perCore && clients == 64)
                        cell.target = cell.p99 <= 5.0 ? "ok (p99 <= 5 ms)" : "MISSED (p99 <= 5 ms)";
                    if (cell.unanswered > 0) cell.target += " UNANSWERED";
                    cells.push_back(cell);
                }
            // The service has to be gone before its database directory is removed.
            service.Stop(SIGTERM);
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
        PinBenchTo(-1);
    }
    std::printf("\n%-12s %-18s %7s %10s %8s %8s %8s %10s  %s\n", "cores", "operation", "clients", "req/s", "p50 ms",
                "p99 ms", "max ms", "unanswered", "target");
    for (const auto& c : cells)
        std::printf("%-12s %-18s %7d %10.0f %8.3f %8.3f %8.2f %10zu  %s\n", c.cores.c_str(), c.operation.c_str(),
                    c.clients, c.perSecond, c.p50, c.p99, c.max, c.unanswered, c.target.c_str());
    std::fflush(stdout);
}

// SIGKILL under write load, then a restart: integrity and every acknowledged write.
void BM_KillUnderWriteLoad(benchmark::State& state) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("drift-backend-kill-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string db = (dir / "kill.sqlite").string();
    constexpr int kClients = 16;
    size_t lost = 0, rounds = 0, acknowledgedTotal = 0;
    // All rounds use the same database file, so each restart opens what the earlier kills left
    // behind.
    for (auto _ : state) {
        ServiceProcess service(dir, db, -1);
        std::vector<std::atomic<int>> acknowledged(kClients);
        std::vector<std::string> tickets(kClients);
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        // Accounts and tickets are ready before any writer starts, so the kill falls among data
        // writes and not logins.
        for (int c = 0; c < kClients; ++c) {
            Connection connection(service.port);
            std::string answer;
            connection.Post("/Client/LoginWithCustomID",
                            Json{{"TitleId", kTitle}, {"CustomId", "kill-" + std::to_string(c)}, {"CreateAccount", true}}.dump(), "", &answer);
            tickets[c] = Ticket(answer);
            acknowledged[c] = 0;
        }
        for (int c = 0; c < kClients; ++c)
            threads.emplace_back([&, c] {
                Connection connection(service.port);
                for (int n = 1; !stop; ++n) {
                    std::string body = Json{{"Data", {{"n", std::to_string(n)}}}}.dump();
                    // The first failed write ends the thread; after the kill this is how the
                    // writers normally finish.
                    if (connection.Post("/Client/UpdateUserData", body, tickets[c], nullptr) != 200) return;
                    // Recorded only after a 200, so this is the highest number the service has
                    // confirmed for the client.
                    acknowledged[c] = n;
                }
            });
        // A random 500 to 1,999 ms, so the kill lands at a different point of the write load each
        // round.
        std::this_thread::sleep_for(std::chrono::milliseconds(500 + rd() % 1500));
        // Killed while the writers are still sending; setting stop first would let the load drain
        // away. Stop also waits for the exit, so the checks below start with the process gone.
        service.Stop(SIGKILL);
        stop = true;
        for (auto& t : threads) t.join();
        if (!drift::server::SqliteConnection::QuickCheck(db).empty()) ++lost;
        // The restart runs inside the bench and is asked directly, without HTTP. It gets the
        // tickets issued before the kill, so a ticket that no longer works counts as a loss too.
        drift::server::LocalService restarted;
        drift::server::LocalServiceOptions options;
        options.databasePath = db;
        restarted.Start(options);
        for (int c = 0; c < kClients; ++c) {
            auto reply = restarted.Dispatch("/Client/GetUserData", tickets[c], "", R"({"Keys":["n"]})");
            Json answer = Json::parse(reply.body, nullptr, false);
            if (!answer.is_object() || !answer.contains("data")) {
                ++lost;
                continue;
            }
            auto data = answer["data"]["Data"];
            int stored = data.contains("n") ? std::stoi(data["n"]["Value"].get<std::string>()) : 0;
            // A higher stored number is fine, since a write can be committed just before the kill
            // without its answer getting out. With 41 acknowledged, 42 passes and 40 is a loss.
            if (stored < acknowledged[c]) ++lost;
            acknowledgedTotal += static_cast<size_t>(acknowledged[c].load());
        }
        // Releases the database before the next round starts a new service process on it.
        restarted.Stop();
        ++rounds;
    }
    state.counters["rounds"] = static_cast<double>(rounds);
    state.counters["acknowledged_writes"] = static_cast<double>(acknowledgedTotal);
    state.counters["lost_or_damaged"] = static_cast<double>(lost);
    if (lost > 0) state.SkipWithError("an acknowledged write was lost or the database was damaged");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// One iteration is one complete table; a count chosen by the library would repeat the whole
// measurement.
BENCHMARK(BM_BackendLoadTable)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_KillUnderWriteLoad)->Iterations(5)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
