#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drift {

// A date-time of the backend (UTC), held as ticks like every stored time of the game. On the wire
// it is ISO 8601 text with milliseconds ("2024-03-01T12:00:05.250Z").
struct BackendDateTime {
    std::int64_t ticks = 0;

    static BackendDateTime FromUnixMilliseconds(std::int64_t ms);
    std::int64_t UnixMilliseconds() const;
    std::string ToWireText() const;
    // Accepts the form above, with or without fractional seconds (up to 7 digits) and "Z".
    static std::optional<BackendDateTime> Parse(std::string_view text);

    bool operator==(const BackendDateTime&) const = default;
    auto operator<=>(const BackendDateTime&) const = default;
};

} // namespace drift
