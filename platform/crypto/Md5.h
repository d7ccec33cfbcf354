#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace drift {

// MD5 digests (for cache file names and checks, not for security).
class Md5 {
public:
    static std::array<std::uint8_t, 16> Digest(std::string_view bytes);
    // 32 lowercase hexadecimal digits.
    static std::string Hex(std::string_view bytes);
};

} // namespace drift
