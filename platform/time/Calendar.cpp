/*
 * Converts between ticks and calendar fields, and between ticks and text. Day counts go through a
 * year that starts on 1 March, which puts the leap day last and lets one formula give the month
 * starts; DaysFromCivil and FromTicks are inverses and must change together. Format takes its
 * fields from FromTicks, while ParseIso8601 passes its fields to ToTicks, which holds the range
 * checks. Ticks out of range are clamped, but fields out of range and malformed text give nullopt.
 */
#include "platform/time/Calendar.h"

#include <algorithm>

namespace drift {

namespace {

// Days since 0001-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February belong to the shifted year before, so 0001-01-01 is counted in year 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are first moved down by 399: -1 gives era
    // -1, and yoe stays within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Adding -3 to the unsigned m wraps around to m - 3. March becomes month 0 and January month
    // 10; the formula gives the days before them, 0 for March, 31 for April, 306 for January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 2024-03-01 has era 5, yoe 24 and doe 8766, so the result is 730485 + 8766 - 306 = 738945.
    return era * 146097 + static_cast<std::int64_t>(doe) - 306; // 0000-03-01 based -> 0001-01-01
}

// Fills with zeros on the left; a value wider than width is kept whole.
void Pad(std::string& out, long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
    out += digits;
}

} // namespace

bool Calendar::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Calendar::DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table lookup, which has entries for 1..12 only.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

UtcDate Calendar::FromTicks(std::int64_t ticks) {
    ticks = std::clamp<std::int64_t>(ticks, 0, MaxTicks);
    const std::int64_t days = ticks / TicksPerDay;
    std::int64_t rest = ticks % TicksPerDay;

    // Civil from days (inverse of DaysFromCivil).
    const std::int64_t z = days + 306;
    const std::int64_t era = z / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing by 365. On the last day of an era, doe
    // 146096, they give 145999 / 365 = 399; a plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doyMarch = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month formula in DaysFromCivil: day 306 gives mp 10, which is January, and d
    // = 306 - 306 + 1 = 1.
    const unsigned mp = (5 * doyMarch + 2) / 153;
    const unsigned d = doyMarch - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Undoes the year shift for January and February.
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);

    UtcDate date;
    date.year = static_cast<int>(y);
    date.month = static_cast<int>(m);
    date.day = static_cast<int>(d);
    date.dayOfYear = static_cast<int>(days - DaysFromCivil(y, 1, 1)) + 1;
    date.dayOfWeek = static_cast<int>((days + 1) % 7); // 0001-01-01 was a Monday
    date.hour = static_cast<int>(rest / TicksPerHour);
    rest %= TicksPerHour;
    date.minute = static_cast<int>(rest / TicksPerMinute);
    rest %= TicksPerMinute;
    date.second = static_cast<int>(rest / TicksPerSecond);
    rest %= TicksPerSecond;
    date.millisecond = static_cast<int>(rest / TicksPerMillisecond);
    date.subMillisecondTicks = static_cast<int>(rest % TicksPerMillisecond);
    return date;
}

std::optional<std::int64_t> Calendar::ToTicks(int year, int month, int day, int hour, int minute, int second,
                                              int millisecond) {
    // The month is checked before DaysInMonth is asked, and all fields before the casts to
    // unsigned below.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return std::nullopt;
    }
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * TicksPerDay +
           hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
           millisecond * TicksPerMillisecond;
}

std::int64_t Calendar::MidnightOf(std::int64_t ticks) {
    // Clamped first, as a negative count has a negative remainder and subtracting it would round
    // up.
    ticks = std::clamp<std::int64_t>(ticks, 0, MaxTicks);
    return ticks - ticks % TicksPerDay;
}

std::string Calendar::Format(std::int64_t ticks, std::string_view pattern) {
    const UtcDate date = FromTicks(ticks);
    const std::int64_t fraction = std::clamp<std::int64_t>(ticks, 0, MaxTicks) % TicksPerSecond; // 7 digits
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        switch (c) {
        case 'y':
            // One or two letters take the year within its century: 2005 is "5" for y and "05" for
            // yy. Longer runs pad the full year to the run's length.
            if (run <= 2) Pad(out, date.year % 100, static_cast<int>(run));
            else Pad(out, date.year, static_cast<int>(run));
            break;
        case 'M': Pad(out, date.month, run >= 2 ? 2 : 1); break;
        case 'd': Pad(out, date.day, run >= 2 ? 2 : 1); break;
        case 'H': Pad(out, date.hour, run >= 2 ? 2 : 1); break;
        // Hours 0 and 12 both show as 12; 13 shows as 1.
        case 'h': Pad(out, date.hour % 12 == 0 ? 12 : date.hour % 12, run >= 2 ? 2 : 1); break;
        case 'm': Pad(out, date.minute, run >= 2 ? 2 : 1); break;
        case 's': Pad(out, date.second, run >= 2 ? 2 : 1); break;
        case 'f': {
            const size_t digits = std::min<size_t>(run, 7);
            std::int64_t scaled = fraction;
            // With fff, a fraction of 500000 ticks loses four digits and becomes 50, which is
            // padded to "050".
            for (size_t k = digits; k < 7; ++k) scaled /= 10; // truncated, not rounded
            Pad(out, static_cast<long>(scaled), static_cast<int>(digits));
            break;
        }
        case 't': out += run >= 2 ? (date.hour < 12 ? "AM" : "PM") : (date.hour < 12 ? "A" : "P"); break;
        case '\'':
        case '"': {
            size_t close = pattern.find(c, i + 1);
            // An unclosed quote makes the rest of the pattern literal.
            if (close == std::string_view::npos) close = pattern.size();
            out.append(pattern.substr(i + 1, close - i - 1));
            i = close + 1;
            // Skips the step by run below, since i is already past the closing quote; '' has a run
            // of 2 but is an empty literal.
            continue;
        }
        case '\\':
            // A backslash at the very end adds nothing.
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

std::optional<std::int64_t> Calendar::ParseIso8601(std::string_view text) {
    auto digits = [&](size_t pos, size_t count, int& out) {
        if (pos + count > text.size()) return false;
        out = 0;
        for (size_t i = pos; i < pos + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    // The length test comes first, so the fixed positions read after it exist.
    if (text.size() < 19 || !digits(0, 4, y) || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' ||
        !digits(8, 2, d) || (text[10] != 'T' && text[10] != ' ') || !digits(11, 2, h) || text[13] != ':' ||
        !digits(14, 2, mi) || text[16] != ':' || !digits(17, 2, s))
        return std::nullopt;
    size_t pos = 19;
    std::int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int count = 0;
        std::int64_t scale = TicksPerSecond / 10;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // ".25" gives 2 * 1000000 + 5 * 100000 = 2500000 ticks. Past the seventh digit scale
            // is 0, but the digits are still consumed.
            if (count < 7) fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
            ++count;
        }
        // A point needs at least one digit after it.
        if (count == 0) return std::nullopt;
    }
    if (pos < text.size() && text[pos] == 'Z') ++pos;
    if (pos != text.size()) return std::nullopt;
    // Hour 24 and second 60 are refused here along with impossible dates.
    auto base = ToTicks(y, mo, d, h, mi, s);
    if (!base) return std::nullopt;
    return *base + fraction;
}

} // namespace drift
