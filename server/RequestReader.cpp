/*
 * Checks and converts the fields of a JSON body as operations ask for them. Lookups go through
 * Find, which folds absent and null into one case; the typed accessors then test the JSON type
 * before the range or length, and throw what InvalidField builds. The required forms are built on
 * the optional ones. Strings and lists come back as copies, while OptObject and OptValue return
 * pointers into the body, valid only as long as it lives unchanged.
 */
#include "server/RequestReader.h"

#include <limits>

#include "server/ApiError.h"
#include "server/WireTime.h"

namespace drift::server {

// Counts the bytes that are not continuation bytes (10xxxxxx). The two bytes C3 A9 of "é" count as
// one: C3 is a lead byte and A9 is skipped. The encoding itself is not validated.
size_t Utf8Length(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

bool IsCleanText(const std::string& text, size_t maxLength) {
    if (text.empty() || Utf8Length(text) > maxLength) return false;
    // The bytes must be read as unsigned: with a signed char, the bytes of non-ASCII letters would
    // be negative and refused as control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

const RequestReader::Json* RequestReader::Find(const std::string& name) const {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<std::string> RequestReader::OptString(const std::string& name, size_t maxLength) const {
    const Json* v = Find(name);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw InvalidField(name, "The " + name + " field must be a string.");
    const auto& text = v->get_ref<const std::string&>();
    if (Utf8Length(text) > maxLength)
        throw InvalidField(name, "The " + name + " field must be at most " + std::to_string(maxLength) +
                                     " characters long.");
    // An empty string counts as present here; String is the form that refuses it.
    return text;
}

std::string RequestReader::String(const std::string& name, size_t maxLength) const {
    auto text = OptString(name, maxLength);
    // Absent, null and empty all get the same message; a wrong type or an overlong text has
    // already been refused by OptString.
    if (!text || text->empty()) throw InvalidField(name, "The " + name + " field is required.");
    return *text;
}

std::optional<bool> RequestReader::OptBool(const std::string& name) const {
    const Json* v = Find(name);
    if (!v) return std::nullopt;
    // No conversion is made: 0, 1 and "true" are refused.
    if (!v->is_boolean()) throw InvalidField(name, "The " + name + " field must be true or false.");
    return v->get<bool>();
}

namespace {
// Returns none for whatever is not an integer fitting int64_t. A number written as 5.0 is stored
// as floating point and so gives none as well.
std::optional<int64_t> IntegerValue(const nlohmann::ordered_json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            // The JSON library keeps non-negative integers as unsigned 64-bit values. Without this
            // test 9223372036854775808 would turn negative in the cast and could pass a later
            // range check.
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
            return static_cast<int64_t>(u);
        }
        return v.get<int64_t>();
    }
    return std::nullopt;
}
} // namespace

std::optional<int32_t> RequestReader::OptInt32(const std::string& name) const {
    const Json* v = Find(name);
    if (!v) return std::nullopt;
    auto value = IntegerValue(*v);
    // The range is tested on the 64-bit value, before narrowing: 2147483647 passes, while
    // 2147483648 is refused rather than wrapped to a negative number.
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        throw InvalidField(name, "The " + name + " field must be a 32-bit integer.");
    return static_cast<int32_t>(*value);
}

int32_t RequestReader::Int32(const std::string& name) const {
    auto value = OptInt32(name);
    if (!value) throw InvalidField(name, "The " + name + " field is required.");
    return *value;
}

std::optional<uint32_t> RequestReader::OptUInt32(const std::string& name) const {
    const Json* v = Find(name);
    if (!v) return std::nullopt;
    auto value = IntegerValue(*v);
    // Refuses -1 and 4294967296, which the cast would otherwise turn into 4294967295 and 0.
    if (!value || *value < 0 || *value > std::numeric_limits<uint32_t>::max())
        throw InvalidField(name, "The " + name + " field must be an unsigned 32-bit integer.");
    return static_cast<uint32_t>(*value);
}

std::optional<int64_t> RequestReader::OptDateTime(const std::string& name) const {
    auto text = OptString(name, 64);
    if (!text) return std::nullopt;
    auto ms = ParseWireTime(*text);
    // Text that is present but cannot be parsed is an error, not none, so a mistyped date is not
    // mistaken for an omitted one.
    if (!ms) throw InvalidField(name, "The " + name + " field must be a date and time in ISO 8601 form.");
    return ms;
}

std::optional<std::vector<std::string>> RequestReader::OptStringList(const std::string& name, size_t maxItems,
                                                                     size_t maxLength) const {
    const Json* v = Find(name);
    if (!v) return std::nullopt;
    if (!v->is_array()) throw InvalidField(name, "The " + name + " field must be an array of strings.");
    // The count is tested before memory is reserved, so the item limit bounds the allocation.
    if (v->size() > maxItems)
        throw InvalidField(name, "The " + name + " field holds more than " + std::to_string(maxItems) + " entries.");
    std::vector<std::string> out;
    out.reserve(v->size());
    for (const auto& entry : *v) {
        if (!entry.is_string()) throw InvalidField(name, "The " + name + " field must be an array of strings.");
        const auto& text = entry.get_ref<const std::string&>();
        if (Utf8Length(text) > maxLength)
            throw InvalidField(name, "An entry of " + name + " is longer than " + std::to_string(maxLength) +
                                         " characters.");
        out.push_back(text);
    }
    // An empty array gives an empty list, distinct from none for an absent field. Order,
    // duplicates and empty entries are kept as sent.
    return out;
}

const RequestReader::Json* RequestReader::OptObject(const std::string& name) const {
    const Json* v = Find(name);
    if (!v) return nullptr;
    if (!v->is_object()) throw InvalidField(name, "The " + name + " field must be an object.");
    return v;
}

// Only null and absence give a null pointer; false, 0 and "" are returned as values, and checking
// the type is left to the caller.
const RequestReader::Json* RequestReader::OptValue(const std::string& name) const { return Find(name); }

} // namespace drift::server
