#include "platform/standins/AnalyticsRecorder.h"

#include "platform/core/MainThreadQueue.h"
#include "platform/reset/ProcessReset.h"

namespace drift {

AnalyticsRecorder& AnalyticsRecorder::Shared() {
    static AnalyticsRecorder recorder;
    return recorder;
}

void AnalyticsRecorder::Initialize(std::function<void()> onInitialize) {
    log.Append(Json{{"type", "initialize"}, {"available", available}});
    if (!available) return;
    std::weak_ptr<int> weak = alive;
    MainThreadQueue::Post([this, weak, onInitialize = std::move(onInitialize)] {
        if (weak.expired()) return;
        initialized = true;
        if (onInitialize) onInitialize();
    });
}

void AnalyticsRecorder::SetUserProperty(const std::string& name, const std::string& value) {
    log.Append(Json{{"type", "user_property"}, {"name", name}, {"value", value}});
}

void AnalyticsRecorder::Record(const std::string& name, const std::string& parameter, Json value) {
    Json entry{{"type", "event"}, {"name", name}};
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
    std::string value;
    for (const auto& entry : log.Entries())
        if (entry.value("type", "") == "user_property" && entry.value("name", "") == name)
            value = entry.value("value", "");
    return value;
}

void AnalyticsRecorder::Reset() {
    log.Clear();
    available = true;
    initialized = false;
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::AnalyticsRecorder::Shared().Reset(); });
} // namespace
