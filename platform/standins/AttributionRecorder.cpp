/*
 * Keeps attribution events as JSON entries in a shared log and reads their tokens back from it in
 * log order.
 */
#include "platform/standins/AttributionRecorder.h"

#include "platform/reset/ProcessReset.h"

namespace drift {

AttributionRecorder& AttributionRecorder::Shared() {
    static AttributionRecorder recorder;
    return recorder;
}

void AttributionRecorder::TrackEvent(const std::string& token) { log.Append(Json{{"type", "event"}, {"token", token}}); }

std::vector<std::string> AttributionRecorder::Tokens() const {
    std::vector<std::string> out;
    // An entry lacking a token gives "", so the result has one element per log entry.
    for (const auto& entry : log.Entries()) out.push_back(entry.value("token", ""));
    return out;
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::AttributionRecorder::Shared().Reset(); });
} // namespace
