/*
 * Turns numbers into text in two steps: the value becomes a string of decimal digits with a scale,
 * and a layout built from the pattern decides how those digits are printed. Reals get their digits
 * in one of three ways, by pattern: the shortest text that reads back, a fixed count of
 * significant digits, or a long exact expansion. Integers arrive as decimal text and skip floating
 * point. Rounding to the pattern's decimals is done on the digit string in RoundAt, called from
 * Render, so ties are judged in decimal. Nothing is kept between calls.
 */
#include "platform/time/NumberFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace drift {

namespace {

// value = 0.d1d2d3... x 10^scale; no leading or trailing zeros in digits (zero: empty).
struct Decimal {
    bool negative = false;
    std::string digits;
    // The point's place counted from the first digit: 123.45 is digits 12345 with scale 3, 0.00123
    // is digits 123 with scale -2.
    int scale = 0;
};

// Restores the form described at Decimal after digits were gathered or rounded. Digits 0012300
// with scale 4 become 123 with scale 2, still 12.3. Zero keeps its negative flag, so Render has to
// check for empty digits before it prints a minus.
void Normalize(Decimal& d) {
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    d.digits.erase(0, lead);
    d.scale -= static_cast<int>(lead);
    // Dropping trailing zeros leaves the scale alone, since it counts from the front. A nonzero
    // digit is known to exist here, so the search cannot fail.
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// "-1.2345e+02", "1e-05" -> Decimal.
Decimal FromScientificText(std::string_view text) {
    Decimal d;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    int exponent = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) d.digits += c;
        else if (c == 'e' || c == 'E') {
            exponent = std::atoi(std::string(text.substr(i + 1)).c_str());
            break;
        }
    }
    // Scientific text has one digit before the point and Decimal has none, hence the extra power
    // of ten: 1.2345e+02 gets scale 3.
    d.scale = exponent + 1;
    Normalize(d);
    return d;
}

// "-123.0456" -> Decimal.
Decimal FromFixedText(std::string_view text) {
    Decimal d;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    int integerDigits = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') afterPoint = true;
        else if (std::isdigit(static_cast<unsigned char>(c))) {
            d.digits += c;
            if (!afterPoint) ++integerDigits;
        }
    }
    // Leading zeros are still counted here and Normalize takes them off again: 0.05 starts as 005
    // with scale 1 and ends as 5 with scale -1.
    d.scale = integerDigits;
    Normalize(d);
    return d;
}

// The %e precision counts only the digits after the point, so one less than the wanted total is
// passed.
Decimal SignificantDigits(double value, int count) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, value);
    return FromScientificText(buffer);
}

// Enough of the exact binary value to round at `decimals` places.
Decimal ExactDigits(double value, int decimals) {
    // The extra places keep the tail that decides a near tie: 1.005 is stored as
    // 1.00499999999999989..., and RoundAt must see that 4 to round it down at two decimals.
    int precision = decimals + 25;
    // The first call only measures. A large double can have over 300 integer digits, so a small
    // fixed buffer would not do. The added byte is for the terminator, which the returned view
    // leaves out.
    int size = std::snprintf(nullptr, 0, "%.*f", precision, value);
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", precision, value);
    return FromFixedText(std::string_view(buffer.data(), static_cast<size_t>(size)));
}

// A float has to be narrowed back before conversion. As a double, 0.1f would need many more digits
// to read back exactly than the single 1 it needs as a float.
Decimal ShortestDigits(double value, bool isFloat) {
    char buffer[64];
    auto written = isFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                                           std::chars_format::scientific)
                           : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return FromScientificText(std::string_view(buffer, static_cast<size_t>(written.ptr - buffer)));
}

// Half away from zero at `decimals` places after the point.
void RoundAt(Decimal& d, int decimals) {
    // How many leading digits survive. 83.456 at two decimals has scale 2, so four stay and the
    // fifth, 6, rounds them up to 83.46. With keep at 0 the first digit alone decides: 0.005
    // becomes 0.01 through the carry below.
    int keep = d.scale + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The value is below a tenth of the last printed place, so it can only round to zero.
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            // The carry ran past the first digit: 9.99 at one decimal turns 99 into 00, then 100
            // with scale 2, which is 10.0.
            d.digits.insert(d.digits.begin(), '1');
            ++d.scale;
        }
    }
    Normalize(d);
}

struct Layout {
    std::string prefix;
    std::string suffix;
    // Zeros are added on the left up to this many integer digits. The default of 1 gives the 0 in
    // 0.5; ParseCustom starts from 0 because '#' demands no digit.
    int minInteger = 1;
    bool grouping = false;
    int minFraction = 0;
    int maxFraction = 0;
    bool percent = false;
};

std::string Render(Decimal d, const Layout& layout) {
    // Percent moves the point before rounding, so the decimals apply to the percentage: 0.256 with
    // "0%" becomes 25.6, then 26. Zero is left out because a scale of 2 would print it as 00.
    if (layout.percent && !d.digits.empty()) d.scale += 2;
    RoundAt(d, layout.maxFraction);

    std::string integer;
    // Trailing zeros were trimmed from the digits, so they are put back up to the point: 1200 is
    // held as 12 with scale 4. A scale of zero or less leaves the integer part empty for the
    // padding below.
    for (int i = 0; i < d.scale; ++i) {
        integer += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
    }
    if (static_cast<int>(integer.size()) < layout.minInteger) {
        integer.insert(0, static_cast<size_t>(layout.minInteger) - integer.size(), '0');
    }
    if (layout.grouping) {
        // Working from the right keeps the remaining positions valid after each insertion: 1234567
        // gets commas at 4, then 1.
        for (int pos = static_cast<int>(integer.size()) - 3; pos > 0; pos -= 3) {
            integer.insert(static_cast<size_t>(pos), 1, ',');
        }
    }
    std::string fraction;
    for (int p = 0; p < layout.maxFraction; ++p) {
        // The index is negative for zeros between the point and the first digit: 0.05 has scale
        // -1, so it yields 0, then 5.
        int i = d.scale + p;
        fraction += i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
    }
    while (static_cast<int>(fraction.size()) > layout.minFraction && fraction.back() == '0') fraction.pop_back();

    std::string out;
    // Tested after rounding, so -0.001 with "0.##" prints 0. The minus goes before the prefix: -5
    // with "x0" gives -x5.
    if (d.negative && !d.digits.empty()) out += '-';
    out += layout.prefix;
    out += integer;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    out += layout.suffix;
    return out;
}

// Splits the pattern into tokens first, because the meaning of a point or comma depends on whether
// it lies between the first and last digit placeholders. Outside that span it is mostly plain
// text.
Layout ParseCustom(std::string_view pattern) {
    enum Kind { Literal, Zero, Hash, Point, Comma };
    struct Token {
        Kind kind;
        std::string text;
    };
    std::vector<Token> tokens;
    bool percent = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        switch (c) {
        case '0': tokens.push_back({Zero, {}}); break;
        case '#': tokens.push_back({Hash, {}}); break;
        case '.': tokens.push_back({Point, {}}); break;
        case ',': tokens.push_back({Comma, {}}); break;
        case '%':
            percent = true;
            tokens.push_back({Literal, "%"});
            break;
        case '\'':
        case '"': {
            size_t close = pattern.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern as text.
            if (close == std::string_view::npos) close = pattern.size();
            tokens.push_back({Literal, std::string(pattern.substr(i + 1, close - i - 1))});
            i = close;
            break;
        }
        case '\\':
            if (i + 1 < pattern.size()) tokens.push_back({Literal, std::string(1, pattern[++i])});
            break;
        default: tokens.push_back({Literal, std::string(1, c)});
        }
    }

    Layout layout;
    layout.percent = percent;
    layout.minInteger = 0;
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        if (tokens[static_cast<size_t>(i)].kind == Zero || tokens[static_cast<size_t>(i)].kind == Hash) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) {
        // No digit placeholder: the pattern is all text.
        for (const Token& t : tokens) layout.prefix += t.kind == Literal ? t.text : t.kind == Point ? "." : ",";
        layout.minInteger = 0;
        return layout;
    }
    bool afterPoint = false;
    bool seenZero = false;
    int fractionIndex = 0;
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        const Token& t = tokens[static_cast<size_t>(i)];
        if (i < first || i > last) {
            if (t.kind == Point && i > last && !afterPoint) continue; // "0." shows no point
            (i < first ? layout.prefix : layout.suffix) += t.kind == Literal ? t.text : t.kind == Point ? "." : ",";
            continue;
        }
        switch (t.kind) {
        case Point: afterPoint = true; break;
        case Comma:
            if (!afterPoint) layout.grouping = true;
            break;
        case Zero:
        case Hash:
            if (afterPoint) {
                ++fractionIndex;
                layout.maxFraction = fractionIndex;
                // A '0' also forces the places before it: "0.0#" shows one to two decimals, "0.#0"
                // exactly two.
                if (t.kind == Zero) layout.minFraction = fractionIndex;
            } else {
                if (t.kind == Zero) seenZero = true;
                // From the first '0' on, each integer placeholder counts, '#' included: "#,##0"
                // needs one digit, "0##" three.
                if (seenZero) ++layout.minInteger;
            }
            break;
        case Literal: layout.suffix += t.text; break; // text between digits goes after the number
        }
    }
    return layout;
}

// "F2" -> ('F', 2); -1 when the pattern is not a standard one.
int StandardPrecision(std::string_view pattern, char& letter) {
    // At most two digits may follow the letter; longer patterns are read as custom ones. The
    // letter is meaningful to callers only when the result is not negative.
    if (pattern.empty() || pattern.size() > 3 || !std::isalpha(static_cast<unsigned char>(pattern[0]))) return -1;
    int precision = 0;
    for (size_t i = 1; i < pattern.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(pattern[i]))) return -1;
        precision = precision * 10 + (pattern[i] - '0');
    }
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])));
    if (letter != 'F' && letter != 'N' && letter != 'D' && letter != 'G' && letter != 'R') return -1;
    return pattern.size() == 1 ? (letter == 'F' || letter == 'N' ? 2 : 0) : precision;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

std::string GeneralText(double value, bool isFloat) {
    if (!std::isfinite(value)) return NonFinite(value);
    Decimal d = ShortestDigits(value, isFloat);
    // Covers negative zero too, and guarantees a first digit for the exponent form below.
    if (d.digits.empty()) return "0";
    const int largest = isFloat ? 7 : 15;
    // The scale is one above the printed exponent. For doubles 1e15 has scale 16 and prints as
    // 1E+15; 0.0001 has scale -3 and stays plain, while 0.00001 has -4 and prints as 1E-05.
    if (d.scale > largest || d.scale < -3) {
        std::string out = d.negative ? "-" : "";
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += '.';
            out += d.digits.substr(1);
        }
        int exponent = d.scale - 1;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        return out + buffer;
    }
    Layout layout;
    // Wide enough that RoundAt drops nothing; Render then strips the unused zeros.
    layout.maxFraction = static_cast<int>(d.digits.size()) + 3 + (d.scale < 0 ? -d.scale : 0);
    return Render(d, layout);
}

std::string FormatReal(double value, bool isFloat, std::string_view pattern) {
    if (!std::isfinite(value)) return NonFinite(value);
    char letter = 0;
    int precision = StandardPrecision(pattern, letter);
    if (pattern.empty() || (precision >= 0 && (letter == 'G' || letter == 'R'))) return GeneralText(value, isFloat);
    if (precision >= 0 && (letter == 'F' || letter == 'N')) {
        Layout layout;
        layout.grouping = letter == 'N';
        layout.minFraction = layout.maxFraction = precision;
        return Render(ExactDigits(value, precision), layout);
    }
    if (precision >= 0 && letter == 'D') return GeneralText(value, isFloat); // D is for integers only
    // Cutting to 15 or 7 digits first removes binary noise: 83.45f is really 83.4499969..., but
    // "0.#" sees 83.45 and prints 83.5.
    return Render(SignificantDigits(value, isFloat ? 7 : 15), ParseCustom(pattern));
}

} // namespace

std::string NumberFormat::Format(double value, std::string_view pattern) {
    return FormatReal(value, false, pattern);
}

std::string NumberFormat::Format(float value, std::string_view pattern) {
    return FormatReal(static_cast<double>(value), true, pattern);
}

std::string NumberFormat::General(double value) {
    return GeneralText(value, false);
}

std::string NumberFormat::General(float value) {
    return GeneralText(static_cast<double>(value), true);
}

// Works from the integer's own text, so 9223372036854775807 keeps all 19 digits, more than a
// double can hold.
std::string NumberFormat::FormatIntegerText(std::string_view decimalText, std::string_view pattern) {
    Decimal d = FromFixedText(decimalText);
    char letter = 0;
    int precision = StandardPrecision(pattern, letter);
    Layout layout;
    if (pattern.empty() || (precision >= 0 && (letter == 'G' || letter == 'R'))) return Render(d, layout);
    if (precision >= 0) {
        layout.grouping = letter == 'N';
        // A bare "D" has precision 0, and the minimum of 1 still lets zero print as 0. "D3" pads 5
        // to 005.
        if (letter == 'D') layout.minInteger = precision > 1 ? precision : 1;
        else layout.minFraction = layout.maxFraction = precision;
        return Render(d, layout);
    }
    return Render(d, ParseCustom(pattern));
}

} // namespace drift
