#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace drift {

// HMAC-SHA-256 (OpenSSL), for tokens a service signs with its own secret and checks by itself.
class HmacSha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;
    static Digest Compute(std::string_view key, std::string_view message);
    // Compares in time independent of where the first difference is.
    static bool Equal(const std::uint8_t* a, const std::uint8_t* b, size_t length);
};

} // namespace drift
