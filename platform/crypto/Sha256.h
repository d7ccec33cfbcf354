#pragma once
#include <string>
#include <string_view>

namespace drift {

// SHA-256 digests, for the signatures of the local sign-in providers.
class Sha256 {
public:
    // 64 lowercase hexadecimal digits.
    static std::string Hex(std::string_view bytes);
};

} // namespace drift
