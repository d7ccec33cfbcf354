#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/standins/JsonLinesLog.h"

namespace drift {

// Stand-in for the analytics service: initialisation, user properties and events with at most
// one parameter, recorded as {"type": "event"|"user_property"|"initialize", ...} in memory and in
// "analytics.jsonl" of the data folder. Availability is scriptable.
//
// Like the real service, the dependency check answers on a worker thread of its
// own with a status text ("available" when the service can be used); a test
// scripts that status, or none for a check that never answers.
class AnalyticsRecorder {
public:
    struct Event {
        std::string name;
        std::string parameter;   // empty: no parameter
        Json value;              // text, integer or real; null without a parameter
    };

    static AnalyticsRecorder& Shared();

    AnalyticsRecorder() = default;
    ~AnalyticsRecorder();
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    void SetDataFolder(const std::string& folder) { log.SetFolder(folder); }
    // With the service unavailable, Initialize never completes and the dependency check never
    // answers (the same as SetDependencyStatus with none).
    void SetAvailable(bool available);
    // What the next dependency checks answer: "available" (the default), another status text
    // ("unavailable_other", ...), or none: they never answer.
    void SetDependencyStatus(std::optional<std::string> status);

    // Completes in a later frame on the main thread (through MainThreadQueue) when available.
    void Initialize(std::function<void()> onInitialize);
    bool IsInitialized() const { return initialized; }

    // The platform's dependency check: `onComplete` runs on a worker thread with the scripted
    // status, or never. Recorded as {"type": "dependency_check"}.
    void CheckAndFixDependenciesAsync(std::function<void(const std::string& status)> onComplete);
    // Collection on or off (any thread). Recorded as {"type": "collection", "enabled"}.
    void SetAnalyticsCollectionEnabled(bool enabled);
    bool IsCollectionEnabled() const { return collectionEnabled; }
    // Waits for the worker threads of the checks started so far (tests).
    void WaitForChecks();

    void SetUserProperty(const std::string& name, const std::string& value);
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    void LogEvent(const std::string& name, const std::string& parameter, std::int32_t value);
    void LogEvent(const std::string& name, const std::string& parameter, std::int64_t value);
    void LogEvent(const std::string& name, const std::string& parameter, double value);

    std::vector<Event> Events() const;
    // The last value set for a user property ("" when never set).
    std::string UserProperty(const std::string& name) const;
    const JsonLinesLog& Log() const { return log; }
    void Reset();

private:
    void Record(const std::string& name, const std::string& parameter, Json value);

    JsonLinesLog log{"analytics.jsonl"};
    std::shared_ptr<int> alive = std::make_shared<int>(0);   // posted completions check it
    std::optional<std::string> status{"available"};
    bool initialized = false;
    std::atomic<bool> collectionEnabled{false};
    std::mutex workersMutex;
    std::vector<std::thread> workers;
};

} // namespace drift
