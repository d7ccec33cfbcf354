#pragma once
#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace drift {

// Invariant-culture number formatting with the patterns the game prints.
//
// Custom patterns: '0' a digit, '#' a digit shown only when significant, '.' the
// decimal point, ',' between digit placeholders groups thousands, '%' multiplies
// by 100; other characters (and '...' quoted text, \x) are copied. Examples:
// "#,##0" 1234567 -> "1,234,567"; "x#,##0" 1200 -> "x1,200"; "0.##" 83.456 -> "83.46".
// Standard patterns: "F<n>" fixed n decimals, "N<n>" fixed with thousands
// separators, "D<n>" integer with at least n digits, "G" or "" the general form.
//
// Rounding to the pattern's decimals is half away from zero on the decimal digits,
// as the game's runtime prints: custom patterns first take 15 significant digits
// of a double (7 of a float); F and N use the exact value. A value that rounds
// to zero prints without a minus sign.
class NumberFormat {
public:
    static std::string Format(double value, std::string_view pattern);
    static std::string Format(float value, std::string_view pattern);
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    static std::string Format(I value, std::string_view pattern) {
        char buffer[24];
        auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        return FormatIntegerText(std::string_view(buffer, static_cast<size_t>(written.ptr - buffer)), pattern);
    }

    // The general form: the shortest text that reads back to the same value,
    // in exponent form ("1E+20", "1E-05") only for very large or small values.
    static std::string General(double value);
    static std::string General(float value);

private:
    static std::string FormatIntegerText(std::string_view decimalText, std::string_view pattern);
};

} // namespace drift
