#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drift {

// Ticks: 100 ns units since 0001-01-01 00:00:00 UTC, the unit every stored time
// and the backend clock use. Valid ticks run from 0 to MaxTicks (9999-12-31).
inline constexpr std::int64_t TicksPerMillisecond = 10'000;
inline constexpr std::int64_t TicksPerSecond = 10'000'000;
inline constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
inline constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
inline constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
inline constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
// Ticks of 1970-01-01 00:00:00 UTC.
inline constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

// A UTC date and time split into its calendar fields.
struct UtcDate {
    int year = 1;
    int month = 1;         // 1..12
    int day = 1;           // 1..31
    int dayOfYear = 1;     // 1..366
    int dayOfWeek = 1;     // 0 = Sunday .. 6 = Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int subMillisecondTicks = 0; // 0..9999, the ticks below the millisecond
};

// Proleptic Gregorian calendar on ticks.
class Calendar {
public:
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // Ticks outside 0..MaxTicks are clamped into the range.
    static UtcDate FromTicks(std::int64_t ticks);
    // Nothing when a field is out of range (month 13, February 30, hour 24...).
    static std::optional<std::int64_t> ToTicks(int year, int month, int day, int hour = 0, int minute = 0,
                                               int second = 0, int millisecond = 0);
    // The ticks of 00:00 of the same day.
    static std::int64_t MidnightOf(std::int64_t ticks);

    // Invariant custom date format: yyyy yy MM M dd d HH H hh h mm m ss s f..fffffff
    // tt; '...' and "..." are literal, \x is a literal x, anything else is copied
    // (so "/" and ":" stay as they are).
    static std::string Format(std::int64_t ticks, std::string_view pattern);
    // "HH:mm:ss.ffff", the time of day the logs print.
    static std::string TimeOfDayText(std::int64_t ticks) { return Format(ticks, "HH:mm:ss.ffff"); }
    // "MM/dd/yyyy".
    static std::string DateText(std::int64_t ticks) { return Format(ticks, "MM/dd/yyyy"); }

    // ISO 8601 in UTC with milliseconds, the backend's wire form: "2024-03-01T12:00:05.250Z".
    static std::string FormatIso8601(std::int64_t ticks) { return Format(ticks, "yyyy-MM-dd'T'HH:mm:ss.fff'Z'"); }
    // Reads "yyyy-MM-ddTHH:mm:ss" ('T' or a space between date and time), then optional fractional
    // seconds (digits past the seventh are dropped) and an optional "Z"; the time is UTC either
    // way. Nothing for any other text or an impossible date.
    static std::optional<std::int64_t> ParseIso8601(std::string_view text);
};

} // namespace drift
