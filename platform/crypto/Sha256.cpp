/*
 * Hashes a byte range in one OpenSSL call and returns the digest as lowercase hex through HexText,
 * keeping nothing between calls.
 */
#include "platform/crypto/Sha256.h"

#include <array>
#include <cstdint>

#include <openssl/evp.h>

#include "platform/crypto/HexText.h"

namespace drift {

std::string Sha256::Hex(std::string_view bytes) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return HexText::Lower(digest);
}

} // namespace drift
