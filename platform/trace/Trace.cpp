/*
 * Writes log lines to stderr, keeps the latest ones in memory and passes messages on to listeners.
 * A warning or error is first written under one lock; once that is released, Raise copies the
 * listener list under a second lock and calls the listeners with neither held. Plain lines are
 * written only while tracing is on. LogNotification::Message writes through the same Trace
 * functions and uses a per-thread flag so that its message is raised once, not twice.
 */
#include "platform/trace/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/reset/ProcessReset.h"
#include "platform/trace/LogNotification.h"

namespace drift {

// -1 means not decided yet, 0 off and 1 on. Constant initialization makes it usable from static
// initializers that run early.
constinit std::atomic<int> Trace::state{-1};

namespace {

constexpr size_t kKeptLines = 1000;

struct Sink {
    // Guards lines and echo; listenerMutex guards the listeners and the next id. Code that needs
    // both takes this one first, as Reset does, and must keep that order to avoid deadlock.
    std::mutex mutex;
    std::deque<std::string> lines;
    bool echo = true;
    std::mutex listenerMutex;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<LogNotification::Listener>>> listeners;
    std::uint64_t nextListener = 1;
};

// Built on first use, so code running during static initialization can already log.
Sink& TheSink() {
    static Sink sink;
    return sink;
}

// Unset, empty and "0" mean off; any other value, even "false", means on.
bool EnvironmentAsksForTrace() {
    const char* value = std::getenv("DRIFT_TRACE");
    return value && std::strcmp(value, "") != 0 && std::strcmp(value, "0") != 0;
}

} // namespace

bool Trace::InitFromEnvironment() {
    int expected = -1;
    // Replaces only the undecided -1, so a choice already made through SetEnabled wins over the
    // environment.
    state.compare_exchange_strong(expected, EnvironmentAsksForTrace() ? 1 : 0);
    return state.load() != 0;
}

void Trace::SetEnabled(bool on) {
    state.store(on ? 1 : 0);
}

void Trace::Write(std::string_view prefix, std::string_view text) {
    std::string line;
    line.reserve(prefix.size() + text.size());
    line.append(prefix).append(text);
    Sink& sink = TheSink();
    // Held across the stderr writes too, so lines from different threads do not mix and the kept
    // order matches the printed one.
    std::lock_guard lock(sink.mutex);
    if (sink.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    sink.lines.push_back(std::move(line));
    if (sink.lines.size() > kKeptLines) sink.lines.pop_front();
}

void Trace::Line(std::string_view text) {
    if (!Enabled()) return;
    Write({}, text);
}

namespace {
// Set while LogNotification::Message writes its line through Trace, which then leaves the
// raising to it (with the message's own stack trace and type).
thread_local bool lineOnly = false;
} // namespace

void Trace::Warning(std::string_view text) {
    Write(WarningPrefix, text);
    // Write has released its lock by now, so a listener can call Lines() without deadlock.
    if (!lineOnly) LogNotification::Raise(text, {}, LogType::Warning);
}
void Trace::Error(std::string_view text) {
    Write(ErrorPrefix, text);
    if (!lineOnly) LogNotification::Raise(text, {}, LogType::Error);
}

// The flag is set around the Trace call because Warning and Error would otherwise raise the
// message themselves, without its stack trace or exact type. Plain messages reach listeners even
// when tracing is off and no line is written.
void LogNotification::Message(std::string_view text, std::string_view stackTrace, LogType type) {
    switch (type) {
    case LogType::Log:
        Trace::Line(text);
        break;
    case LogType::Warning:
        lineOnly = true;
        Trace::Warning(text);
        lineOnly = false;
        break;
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception:
        lineOnly = true;
        Trace::Error(text);
        lineOnly = false;
        break;
    }
    Raise(text, stackTrace, type);
}

std::uint64_t LogNotification::AddListener(Listener listener) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.listenerMutex);
    // Ids start at 1 and Reset does not restart them, so an old id cannot remove a listener added
    // later.
    std::uint64_t id = sink.nextListener++;
    sink.listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

void LogNotification::RemoveListener(std::uint64_t id) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.listenerMutex);
    std::erase_if(sink.listeners, [id](const auto& entry) { return entry.first == id; });
}

// Works on a copy, so listeners may add or remove listeners while it runs. The shared pointers
// keep a removed listener alive until the loop ends, and it may still be called this once.
void LogNotification::Raise(std::string_view text, std::string_view stackTrace, LogType type) {
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        Sink& sink = TheSink();
        std::lock_guard lock(sink.listenerMutex);
        for (const auto& entry : sink.listeners) listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners) (*listener)(text, stackTrace, type);
}

std::vector<std::string> Trace::Lines() {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    return {sink.lines.begin(), sink.lines.end()};
}

// Finds warnings and errors by their prefix among the kept lines, so those already pushed out by
// newer lines are missing.
std::vector<std::string> Trace::Warnings() {
    std::vector<std::string> out;
    for (const std::string& line : Lines()) {
        std::string_view v = line;
        if (v.starts_with(WarningPrefix)) out.emplace_back(v.substr(WarningPrefix.size()));
        else if (v.starts_with(ErrorPrefix)) out.emplace_back(v.substr(ErrorPrefix.size()));
    }
    return out;
}

void Trace::SetEcho(bool toStderr) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.echo = toStderr;
}

void Trace::Reset() {
    // Back to undecided, so InitFromEnvironment can read the variable again.
    state.store(-1);
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.lines.clear();
    sink.echo = true;
    std::lock_guard listenerLock(sink.listenerMutex);
    sink.listeners.clear();
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::Trace::Reset);
} // namespace
