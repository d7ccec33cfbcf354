#pragma once
#include <string>
#include <string_view>

namespace drift {

// Random identifiers from OpenSSL's generator (RAND_bytes), never derived from machine data.
class RandomGuid {
public:
    // A random (version 4) GUID in its 36-character lowercase hyphenated form,
    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx". Throws std::runtime_error when the generator
    // cannot give bytes.
    static std::string New();
    // 128 random bits as 32 lowercase hex digits (the loot-box roll ids). Throws as New does.
    static std::string NewHex128();
    // Whether `text` has that form (lowercase hex digits and hyphens in their places).
    static bool IsGuid(std::string_view text);
};

} // namespace drift
