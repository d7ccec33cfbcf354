/*
 * Parses JSON text, writes JSON values back as text and builds the path shown with a read error.
 * ParseJson() limits the nesting before the library sees the text and turns library exceptions
 * into a JsonError. DumpJson() walks the value recursively with its own writer, and JsonFloat()
 * prepares floats so that this writer prints them short. JsonReadContext takes a message first and
 * then the path parts from the innermost outwards, which TakeError() puts in reading order.
 */
#include "platform/json/JsonRecord.h"

#include <algorithm>

namespace drift {

namespace {

// Deeper documents are refused before parsing so that writing them back (which
// recurses) can never exhaust the stack.
constexpr int kMaxDepth = 512;

// Counts brackets outside strings in one pass, without recursion. It does not judge the syntax:
// unbalanced or mismatched brackets are left to the parser. 512 open brackets pass and the 513th
// is refused.
bool NestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so a \" inside a string does not end it and brackets
            // behind it are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::string WithoutExceptionPrefix(std::string what) {
    // nlohmann messages start with "[json.exception.parse_error.101] ".
    if (!what.empty() && what[0] == '[') {
        // Without a closing "] " the message is returned as it is.
        size_t close = what.find("] ");
        if (close != std::string::npos) what.erase(0, close + 2);
    }
    return what;
}

} // namespace

JsonResult<Json> ParseJson(std::string_view text) {
    if (!NestingWithinLimit(text)) return JsonError{"", "nesting deeper than 512 levels"};
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Catching the base class also covers numbers too large for a double, which the library
        // reports as out_of_range and not as a parse error. The path is empty because the text as
        // a whole failed.
        return JsonError{"", WithoutExceptionPrefix(e.what())};
    }
}

namespace {

// Our own writer rather than Json::dump: its double printing is not always the
// shortest text, and the float rule needs the shortest.
class JsonWriter {
public:
    JsonWriter(std::string& out, bool pretty) : out(out), pretty(pretty) {}

    // `depth` is the level of the value itself: members go one level deeper and the closing
    // bracket returns to `depth`. The caller has already placed the cursor, so nothing is indented
    // before the value.
    void Write(const Json& value, int depth) {
        switch (value.type()) {
        case Json::value_t::object: {
            const auto& members = value.get_ref<const Json::object_t&>();
            // Without this early return, pretty output would put a line break between the braces
            // of an empty object.
            if (members.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [key, member] : members) {
                if (!first) out += ',';
                first = false;
                NewLine(depth + 1);
                WriteString(key);
                out += pretty ? ": " : ":";
                Write(member, depth + 1);
            }
            NewLine(depth);
            out += '}';
            return;
        }
        case Json::value_t::array: {
            const auto& elements = value.get_ref<const Json::array_t&>();
            if (elements.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& element : elements) {
                if (!first) out += ',';
                first = false;
                NewLine(depth + 1);
                Write(element, depth + 1);
            }
            NewLine(depth);
            out += ']';
            return;
        }
        case Json::value_t::string:
            WriteString(value.get_ref<const std::string&>());
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            AppendNumber(value.get<std::int64_t>());
            return;
        // Kept apart from the signed case because values above the int64_t maximum fit only here;
        // going through double would lose digits.
        case Json::value_t::number_unsigned:
            AppendNumber(value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            WriteDouble(value.get<double>());
            return;
        // JSON has no form for binary or discarded values, so they are written as null like a real
        // null.
        case Json::value_t::binary:
        case Json::value_t::discarded:
        case Json::value_t::null:
            out += "null";
            return;
        }
    }

private:
    std::string& out;
    bool pretty;

    void NewLine(int depth) {
        if (!pretty) return;
        out += '\n';
        out.append(static_cast<size_t>(depth) * 2, ' ');
    }

    template <class N>
    void AppendNumber(N number) {
        // A 64-bit integer needs at most 20 characters, sign included, so the conversion cannot
        // run out of room.
        char buffer[32];
        auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
        out.append(buffer, written.ptr);
    }

    void WriteDouble(double number) {
        // JSON has no NaN or infinity. Such a number becomes null and is no longer a number when
        // read back.
        if (!std::isfinite(number)) {
            out += "null";
            return;
        }
        char buffer[32];
        // Without a precision, to_chars gives the shortest text that reads back as the same
        // double, at most 24 characters.
        auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
        std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
        out += text;
        // Keep the value a float when read back: 3.0 stays "3.0", not "3".
        if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
    }

    void WriteString(const std::string& text) {
        static const char* const hex = "0123456789abcdef";
        out += '"';
        size_t i = 0;
        while (i < text.size()) {
            auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 15];
                    } else {
                        out += static_cast<char>(c);
                    }
                }
                ++i;
                continue;
            }
            // Valid sequences are copied whole. After an invalid byte the scan moves on by just
            // one, so the text behind it survives; a three-byte character cut off after two bytes
            // gives two replacement characters.
            size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD"; // U+FFFD for a byte that is not valid UTF-8
                ++i;
            } else {
                out.append(text, i, length);
                i += length;
            }
        }
        out += '"';
    }

    // Length of the valid UTF-8 sequence starting at text[i], or 0.
    static size_t Utf8SequenceLength(const std::string& text, size_t i) {
        auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char c = at(i);
        size_t length;
        // Limits for the second byte, narrowed below for four lead bytes. 0xE0 and 0xF0 need a
        // higher start to rule out overlong forms, 0xED a lower end to rule out surrogates, and
        // 0xF4 a lower end to stay within U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        // 0xC0 and 0xC1 are left out since they could only begin overlong forms. Continuation
        // bytes fall through to 0 as well.
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else return 0;
        // Has to come before the reads below, which would otherwise pass the end of the text.
        if (i + length > text.size()) return 0;
        if (at(i + 1) < low || at(i + 1) > high) return 0;
        for (size_t k = 2; k < length; ++k) {
            if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
        }
        return length;
    }
};

} // namespace

std::string DumpJson(const Json& value, bool pretty) {
    std::string out;
    JsonWriter(out, pretty).Write(value, 0);
    return out;
}

// Goes through the shortest float text instead of widening directly. 0.1f widened is
// 0.10000000149011612, but its text "0.1" read as a double is written as 0.1 again.
double JsonFloat(float value) {
    // NaN and infinity skip the text step; the writer later turns them into null.
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = 0;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

// Starts a new error, so path parts left from an earlier one are dropped. The result is false so
// that a reader can fail and return in one statement.
bool JsonReadContext::Fail(std::string text) {
    message = std::move(text);
    reversedPath.clear();
    return false;
}

void JsonReadContext::AddKey(std::string_view key) {
    // The dot is stored with each key; TakeError() removes it if the key comes first in the path.
    reversedPath.push_back("." + std::string(key));
}

void JsonReadContext::AddIndex(size_t index) {
    reversedPath.push_back("[" + std::to_string(index) + "]");
}

// Adding key "x", index 2 and key "cars" in that order stores ".x", "[2]" and ".cars". Read
// backwards they give ".cars[2].x", and without the leading dot "cars[2].x". A path that starts
// with an index has no dot to remove.
JsonError JsonReadContext::TakeError() {
    std::string path;
    for (auto it = reversedPath.rbegin(); it != reversedPath.rend(); ++it) path += *it;
    if (!path.empty() && path[0] == '.') path.erase(0, 1);
    reversedPath.clear();
    return JsonError{std::move(path), std::move(message)};
}

} // namespace drift
