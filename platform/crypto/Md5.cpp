#include "platform/crypto/Md5.h"

#include <openssl/evp.h>

namespace drift {

std::array<std::uint8_t, 16> Md5::Digest(std::string_view bytes) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

std::string Md5::Hex(std::string_view bytes) {
    static const char* const hex = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t b : Digest(bytes)) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

} // namespace drift
