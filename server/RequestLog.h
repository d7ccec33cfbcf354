#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace drift::server {

// The service's log: one line per request (time, operation, status, error name, milliseconds,
// player id) and the service's own warnings and errors, on standard error and optionally in an
// access log file. A request's line has the level of its outcome: info for answered requests,
// warning for refused ones (4xx), error for failures of the service (5xx, with the cause). It
// never holds a ticket, an entity token, a custom id, a request body or any sign-in secret: the
// callers pass only those fields. Lines are written by a thread of their own, in order.
class RequestLog {
public:
    enum class Level { Off, Error, Warning, Info, Debug };

    struct Entry {
        std::string operation;   // a known operation's path; "" for an unknown one
        int status = 0;
        std::string errorName;
        double milliseconds = 0;
        std::string playerId;
        std::string cause;       // a failure's cause (5xx only)
    };

    explicit RequestLog(Level level = Level::Error, const std::string& accessLogPath = {}, bool toStderr = true);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    static std::optional<Level> ParseLevel(const std::string& name);
    static const char* LevelName(Level level);

    Level GetLevel() const { return level; }
    bool Logs(Level at) const { return at != Level::Off && at <= level; }

    void Request(const Entry& entry);
    void Error(const std::string& text) { Write(Level::Error, text); }
    void Warning(const std::string& text) { Write(Level::Warning, text); }
    void Info(const std::string& text) { Write(Level::Info, text); }
    void Debug(const std::string& text) { Write(Level::Debug, text); }
    // Waits until every line so far is written.
    void Flush();

private:
    void Write(Level at, const std::string& text);
    void Run();

    Level level;
    bool toStderr;
    std::FILE* file = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable written;
    std::vector<std::string> queue;
    static constexpr size_t kMaxQueued = 100'000;   // beyond, lines are counted as dropped
    static constexpr size_t kWakeAt = 512;           // info lines wait for the writer's next round...
    static constexpr std::chrono::milliseconds kWritePeriod{20};   // ...at most this long
    size_t dropped = 0;
    size_t queued = 0;
    size_t done = 0;
    bool ending = false;
    bool urgent = false;
    std::thread writer;
};

} // namespace drift::server
