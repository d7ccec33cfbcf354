#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/standins/JsonLinesLog.h"

namespace drift {

// Stand-in for the analytics service: initialisation, user properties and events with at most
// one parameter, recorded as {"type": "event"|"user_property"|"initialize", ...} in memory and in
// "analytics.jsonl" of the data folder. Availability is scriptable.
class AnalyticsRecorder {
public:
    struct Event {
        std::string name;
        std::string parameter;   // empty: no parameter
        Json value;              // text, integer or real; null without a parameter
    };

    static AnalyticsRecorder& Shared();

    void SetDataFolder(const std::string& folder) { log.SetFolder(folder); }
    // With the service unavailable, Initialize never completes.
    void SetAvailable(bool available) { this->available = available; }

    // Completes in a later frame on the main thread (through MainThreadQueue) when available.
    void Initialize(std::function<void()> onInitialize);
    bool IsInitialized() const { return initialized; }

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
    bool available = true;
    bool initialized = false;
};

} // namespace drift
