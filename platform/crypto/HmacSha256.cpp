/*
 * Wraps OpenSSL's one-shot HMAC and its constant-time comparison, without any state between calls.
 */
#include "platform/crypto/HmacSha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace drift {

HmacSha256::Digest HmacSha256::Compute(std::string_view key, std::string_view message) {
    Digest digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest.data(), &length);
    return digest;
}

// Both pointers must have `length` readable bytes, since no size is checked here; a length of 0
// compares equal.
bool HmacSha256::Equal(const std::uint8_t* a, const std::uint8_t* b, size_t length) {
    return CRYPTO_memcmp(a, b, length) == 0;
}

} // namespace drift
