#include "platform/backend/BackendDateTime.h"

#include <cstdio>

#include "platform/time/Calendar.h"

namespace drift {

BackendDateTime BackendDateTime::FromUnixMilliseconds(std::int64_t ms) {
    return BackendDateTime{UnixEpochTicks + ms * TicksPerMillisecond};
}

std::int64_t BackendDateTime::UnixMilliseconds() const { return (ticks - UnixEpochTicks) / TicksPerMillisecond; }

std::string BackendDateTime::ToWireText() const { return Calendar::Format(ticks, "yyyy-MM-dd'T'HH:mm:ss.fff'Z'"); }

std::optional<BackendDateTime> BackendDateTime::Parse(std::string_view text) {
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
    if (text.size() < 19 || !digits(0, 4, y) || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' ||
        !digits(8, 2, d) || (text[10] != 'T' && text[10] != ' ') || !digits(11, 2, h) || text[13] != ':' ||
        !digits(14, 2, mi) || text[16] != ':' || !digits(17, 2, s))
        return std::nullopt;
    size_t pos = 19;
    std::int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int count = 0;
        std::int64_t scale = 1'000'000;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (count < 7) fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
            ++count;
        }
        if (count == 0) return std::nullopt;
    }
    if (pos < text.size() && text[pos] == 'Z') ++pos;
    if (pos != text.size()) return std::nullopt;
    auto base = Calendar::ToTicks(y, mo, d, h, mi, s);
    if (!base) return std::nullopt;
    return BackendDateTime{*base + fraction};
}

} // namespace drift
