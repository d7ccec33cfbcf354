#include "server/WireTime.h"

#include "platform/time/Calendar.h"

namespace drift::server {

std::string FormatWireTime(int64_t unixMs) {
    return Calendar::FormatIso8601(UnixEpochTicks + unixMs * TicksPerMillisecond);
}

std::optional<int64_t> ParseWireTime(std::string_view text) {
    auto ticks = Calendar::ParseIso8601(text);
    if (!ticks) return std::nullopt;
    // Rounded down, so digits below the millisecond are dropped the same way before 1970.
    const int64_t sinceEpoch = *ticks - UnixEpochTicks;
    int64_t ms = sinceEpoch / TicksPerMillisecond;
    if (sinceEpoch % TicksPerMillisecond < 0) --ms;
    return ms;
}

} // namespace drift::server
