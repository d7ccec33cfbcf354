/*
 * Queues formatted lines under a mutex and lets one background thread write them in batches, so
 * callers do not wait for the output. Write appends to the queue; Run swaps the whole queue out,
 * releases the mutex and only then writes. The running totals queued and done, guarded by the same
 * mutex, tell Flush when its lines are out. The destructor lets the thread empty the queue before
 * the file is closed.
 */
#include "server/RequestLog.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace drift::server {

namespace {

std::string Timestamp() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Splits one clock reading into seconds and milliseconds so that the two agree: 1500 ms gives
    // second 1 and the suffix .500.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

// Causes come from the service's own exceptions; keep them on one line.
std::string OneLine(const std::string& text) {
    std::string out = text.substr(0, 500);
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\t' || static_cast<unsigned char>(c) < 0x20) c = ' ';
    return out;
}

} // namespace

RequestLog::RequestLog(Level level, const std::string& accessLogPath, bool toStderr)
    : level(level), toStderr(toStderr) {
    // The file is opened before the thread starts: a throw from here with a joinable thread member
    // would terminate the process.
    if (!accessLogPath.empty()) {
        file = std::fopen(accessLogPath.c_str(), "a");
        if (!file) throw std::runtime_error("cannot open the access log " + accessLogPath + ": " + std::strerror(errno));
    }
    writer = std::thread([this] { Run(); });
}

RequestLog::~RequestLog() {
    {
        std::lock_guard lock(mutex);
        ending = true;
    }
    wake.notify_all();
    // The thread still uses the file while it drains the queue, so it must be joined before the
    // file is closed.
    writer.join();
    if (file) std::fclose(file);
}

std::optional<RequestLog::Level> RequestLog::ParseLevel(const std::string& name) {
    // Names match exactly and in lower case, so "Info" gives none. A new level has to be added to
    // this list as well as to LevelName.
    for (Level l : {Level::Off, Level::Error, Level::Warning, Level::Info, Level::Debug})
        if (name == LevelName(l)) return l;
    return std::nullopt;
}

const char* RequestLog::LevelName(Level level) {
    switch (level) {
    case Level::Off: return "off";
    case Level::Error: return "error";
    case Level::Warning: return "warning";
    case Level::Info: return "info";
    case Level::Debug: return "debug";
    }
    return "?";
}

void RequestLog::Request(const Entry& entry) {
    Level at = entry.status >= 500 ? Level::Error : entry.status >= 400 ? Level::Warning : Level::Info;
    // Tested before formatting, so a filtered line costs next to nothing.
    if (!Logs(at)) return;
    char ms[32];
    std::snprintf(ms, sizeof(ms), "%.2fms", entry.milliseconds);
    std::string line = (entry.operation.empty() ? std::string("(unknown)") : entry.operation) + " " +
                       std::to_string(entry.status) + " " + (entry.errorName.empty() ? "OK" : entry.errorName) +
                       " " + ms + " player=" + (entry.playerId.empty() ? "-" : entry.playerId);
    if (!entry.cause.empty() && entry.status >= 500) line += " cause=\"" + OneLine(entry.cause) + "\"";
    Write(at, line);
}

void RequestLog::Write(Level at, const std::string& text) {
    if (!Logs(at)) return;
    // Built before the lock is taken, which keeps the locked section down to the queue itself.
    std::string line = Timestamp() + " " + LevelName(at) + " " + text + "\n";
    {
        std::lock_guard lock(mutex);
        // A full queue drops the new line instead of blocking the caller or growing without limit.
        // Dropped lines are left out of queued, so Flush does not wait for them.
        if (queue.size() >= kMaxQueued) {
            ++dropped;
            return;
        }
        queue.push_back(std::move(line));
        ++queued;
        // The writer wakes by itself every few milliseconds; waking it for every line would cost
        // a thread switch per request.
        if (at > Level::Warning && queue.size() < kWakeAt) return;
        urgent = true;
    }
    wake.notify_one();
}

void RequestLog::Flush() {
    std::unique_lock lock(mutex);
    // Waits for a total rather than an empty queue, because a batch being written has already left
    // the queue. With 10 lines queued so far and 7 done, it returns once done reaches 10, whatever
    // is added meanwhile.
    size_t target = queued;
    urgent = true;
    wake.notify_one();
    written.wait(lock, [&] { return done >= target; });
}

void RequestLog::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait_for(lock, kWritePeriod, [&] { return ending || urgent || queue.size() >= kWakeAt; });
        urgent = false;
        if (queue.empty()) {
            // The thread ends only with an empty queue. Lines found when ending is set are written
            // first, and the next round returns here.
            if (ending) return;
            continue;
        }
        std::vector<std::string> batch;
        batch.swap(queue);
        // Lines are dropped only while the queue is full, so a count above zero comes with a batch
        // to write and is not missed by the empty test above.
        size_t lost = dropped;
        dropped = 0;
        // Writing happens without the mutex, so a slow disk or terminal does not hold up threads
        // that are logging.
        lock.unlock();
        std::string text;
        if (lost > 0) text = Timestamp() + " warning " + std::to_string(lost) + " log lines dropped (the log could not keep up)\n";
        for (auto& line : batch) text += line;
        if (toStderr) {
            std::fwrite(text.data(), 1, text.size(), stderr);
            std::fflush(stderr);
        }
        if (file) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fflush(file);
        }
        lock.lock();
        // Counted only after the output has been flushed, as Flush relies on it.
        done += batch.size();
        written.notify_all();
    }
}

} // namespace drift::server
