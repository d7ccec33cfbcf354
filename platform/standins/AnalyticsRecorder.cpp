/*
 * Logs analytics calls as JSON entries and plays out a scripted service status. Events and
 * UserProperty are answered from that same log, so clearing it forgets them. The status steers
 * both asynchronous paths: a dependency check answers on its own worker thread, while
 * initialization completes through MainThreadQueue. Workers sit in a mutex-guarded list until
 * WaitForChecks joins them.
 */
#include "platform/standins/AnalyticsRecorder.h"

#include "platform/core/MainThreadQueue.h"
#include "platform/reset/ProcessReset.h"

namespace drift {

AnalyticsRecorder& AnalyticsRecorder::Shared() {
    static AnalyticsRecorder recorder;
    return recorder;
}

// Destroying a std::thread that is still joinable terminates the process, so the workers are
// joined first.
AnalyticsRecorder::~AnalyticsRecorder() { WaitForChecks(); }

void AnalyticsRecorder::SetAvailable(bool available) {
    status = available ? std::optional<std::string>("available") : std::nullopt;
}

void AnalyticsRecorder::SetDependencyStatus(std::optional<std::string> status) { this->status = std::move(status); }

void AnalyticsRecorder::CheckAndFixDependenciesAsync(std::function<void(const std::string& status)> onComplete) {
    log.Append(Json{{"type", "dependency_check"}, {"status", status ? Json(*status) : Json(nullptr)}});
    // The entry is already logged, with a null status, so a check that never answers still leaves
    // a trace.
    if (!status) return;
    std::lock_guard lock(workersMutex);
    // The answer is copied now, so a later status change neither alters it nor races with the
    // worker.
    workers.emplace_back([answer = *status, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(answer);
    });
}

void AnalyticsRecorder::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled = enabled;
    log.Append(Json{{"type", "collection"}, {"enabled", enabled}});
}

void AnalyticsRecorder::WaitForChecks() {
    std::vector<std::thread> running;
    {
        // The list is taken under the lock but joined outside it: a callback that starts another
        // check needs this mutex and would otherwise deadlock. Checks added after the swap wait
        // for the next call.
        std::lock_guard lock(workersMutex);
        running.swap(workers);
    }
    for (auto& worker : running)
        if (worker.joinable()) worker.join();
}

void AnalyticsRecorder::Initialize(std::function<void()> onInitialize) {
    bool available = status == "available";
    log.Append(Json{{"type", "initialize"}, {"available", available}});
    if (!available) return;
    // Expires with the recorder, letting the posted completion return before it touches a dead
    // `this`.
    std::weak_ptr<int> weak = alive;
    MainThreadQueue::Post([this, weak, onInitialize = std::move(onInitialize)] {
        if (weak.expired()) return;
        // Set before the callback, which can therefore already see IsInitialized() as true.
        initialized = true;
        if (onInitialize) onInitialize();
    });
}

void AnalyticsRecorder::SetUserProperty(const std::string& name, const std::string& value) {
    log.Append(Json{{"type", "user_property"}, {"name", name}, {"value", value}});
}

void AnalyticsRecorder::Record(const std::string& name, const std::string& parameter, Json value) {
    Json entry{{"type", "event"}, {"name", name}};
    // Without a parameter the value is dropped too, and Events reports "" and null.
    if (!parameter.empty()) {
        entry["parameter"] = parameter;
        entry["value"] = std::move(value);
    }
    log.Append(std::move(entry));
}

void AnalyticsRecorder::LogEvent(const std::string& name) { Record(name, "", nullptr); }
void AnalyticsRecorder::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    Record(name, parameter, value);
}
void AnalyticsRecorder::LogEvent(const std::string& name, const std::string& parameter, std::int32_t value) {
    Record(name, parameter, value);
}
void AnalyticsRecorder::LogEvent(const std::string& name, const std::string& parameter, std::int64_t value) {
    Record(name, parameter, value);
}
void AnalyticsRecorder::LogEvent(const std::string& name, const std::string& parameter, double value) {
    Record(name, parameter, value);
}

std::vector<AnalyticsRecorder::Event> AnalyticsRecorder::Events() const {
    std::vector<Event> out;
    for (const auto& entry : log.Entries()) {
        if (entry.value("type", "") != "event") continue;
        out.push_back(Event{entry.value("name", ""), entry.value("parameter", ""),
                            entry.contains("value") ? entry["value"] : Json()});
    }
    return out;
}

std::string AnalyticsRecorder::UserProperty(const std::string& name) const {
    // Later entries overwrite earlier ones: after "level" is set to "1" and then "2", the result
    // is "2".
    std::string value;
    for (const auto& entry : log.Entries())
        if (entry.value("type", "") == "user_property" && entry.value("name", "") == name)
            value = entry.value("value", "");
    return value;
}

void AnalyticsRecorder::Reset() {
    // Joined before clearing, so a callback still running can't log into the fresh state.
    WaitForChecks();
    log.Clear();
    status = "available";
    initialized = false;
    collectionEnabled = false;
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::AnalyticsRecorder::Shared().Reset(); });
} // namespace
