/*
 * Converts backend date-times between ticks, Unix milliseconds and ISO 8601 text, leaving the text
 * work to Calendar.
 */
#include "platform/backend/BackendDateTime.h"

#include "platform/time/Calendar.h"

namespace drift {

BackendDateTime BackendDateTime::FromUnixMilliseconds(std::int64_t ms) {
    return BackendDateTime{UnixEpochTicks + ms * TicksPerMillisecond};
}

// Integer division drops anything finer than a millisecond, rounding toward the Unix epoch on both
// sides of it.
std::int64_t BackendDateTime::UnixMilliseconds() const { return (ticks - UnixEpochTicks) / TicksPerMillisecond; }

std::string BackendDateTime::ToWireText() const { return Calendar::FormatIso8601(ticks); }

std::optional<BackendDateTime> BackendDateTime::Parse(std::string_view text) {
    auto ticks = Calendar::ParseIso8601(text);
    if (!ticks) return std::nullopt;
    return BackendDateTime{*ticks};
}

} // namespace drift
