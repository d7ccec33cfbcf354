/*
 * Hashes a byte range in one OpenSSL call, with Hex passing the raw digest on to HexText for
 * lowercase digits.
 */
#include "platform/crypto/Md5.h"

#include <openssl/evp.h>

#include "platform/crypto/HexText.h"

namespace drift {

std::array<std::uint8_t, 16> Md5::Digest(std::string_view bytes) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

std::string Md5::Hex(std::string_view bytes) { return HexText::Lower(Digest(bytes)); }

} // namespace drift
