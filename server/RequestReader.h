#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace drift::server {

// Typed access to the fields of one request body. A field of the wrong JSON type, out of range
// or too long is refused with InvalidParams and the field's name in "errorDetails"; an optional
// field that is absent or null reads as none.
class RequestReader {
public:
    using Json = nlohmann::ordered_json;
    explicit RequestReader(const Json& body) : body(body) {}

    static constexpr size_t kDefaultMaxText = 1024;

    std::optional<std::string> OptString(const std::string& name, size_t maxLength = kDefaultMaxText) const;
    // Present and not empty.
    std::string String(const std::string& name, size_t maxLength = kDefaultMaxText) const;
    std::optional<bool> OptBool(const std::string& name) const;
    std::optional<int32_t> OptInt32(const std::string& name) const;
    int32_t Int32(const std::string& name) const;
    std::optional<uint32_t> OptUInt32(const std::string& name) const;
    std::optional<int64_t> OptDateTime(const std::string& name) const;
    std::optional<std::vector<std::string>> OptStringList(const std::string& name, size_t maxItems,
                                                          size_t maxLength = kDefaultMaxText) const;
    // A JSON object (or none).
    const Json* OptObject(const std::string& name) const;
    // Any JSON value (or none when absent or null).
    const Json* OptValue(const std::string& name) const;

    const Json& Body() const { return body; }

private:
    const Json* Find(const std::string& name) const;
    const Json& body;
};

// Validates that a text is well-formed for a key or a name: not empty, at most `maxLength`
// characters (UTF-8 code points), and free of control characters.
bool IsCleanText(const std::string& text, size_t maxLength);
// Number of UTF-8 code points.
size_t Utf8Length(const std::string& text);

} // namespace drift::server
