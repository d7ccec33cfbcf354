#include "platform/trace/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace drift {

constinit std::atomic<int> Trace::state{-1};

namespace {

constexpr size_t kKeptLines = 1000;

struct Sink {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool echo = true;
};

Sink& TheSink() {
    static Sink sink;
    return sink;
}

bool EnvironmentAsksForTrace() {
    const char* value = std::getenv("DRIFT_TRACE");
    return value && std::strcmp(value, "") != 0 && std::strcmp(value, "0") != 0;
}

} // namespace

bool Trace::InitFromEnvironment() {
    int expected = -1;
    state.compare_exchange_strong(expected, EnvironmentAsksForTrace() ? 1 : 0);
    return state.load() != 0;
}

void Trace::SetEnabled(bool on) {
    state.store(on ? 1 : 0);
}

void Trace::Line(std::string_view text) {
    if (!Enabled()) return;
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    if (sink.echo) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    sink.lines.emplace_back(text);
    if (sink.lines.size() > kKeptLines) sink.lines.pop_front();
}

std::vector<std::string> Trace::Lines() {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    return {sink.lines.begin(), sink.lines.end()};
}

void Trace::SetEcho(bool toStderr) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.echo = toStderr;
}

void Trace::Reset() {
    state.store(-1);
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.lines.clear();
    sink.echo = true;
}

} // namespace drift
