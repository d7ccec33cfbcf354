#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drift::server {

// Date-times on the wire: ISO 8601 in UTC with milliseconds, "2024-03-01T12:00:05.250Z".
std::string FormatWireTime(int64_t unixMs);
// Accepts the form above, with or without fractional seconds and with "Z" or no zone (UTC).
std::optional<int64_t> ParseWireTime(std::string_view text);

} // namespace drift::server
