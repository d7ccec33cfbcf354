/*
 * Draws random bytes from OpenSSL and turns them into hex text; a failed draw throws, so the
 * caller gets no identifier at all.
 */
#include "server/RandomId.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <openssl/rand.h>

#include "platform/crypto/HexText.h"

namespace drift::server {

namespace {
std::vector<std::uint8_t> RandomBytes(size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    // The vector starts zero-filled, so going on after a failed draw could yield a predictable
    // identifier.
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("RAND_bytes failed");
    return raw;
}
} // namespace

std::string RandomId::Hex(size_t bytes) { return HexText::Upper(RandomBytes(bytes)); }

std::string RandomId::Secret128() { return HexText::Lower(RandomBytes(16)); }

} // namespace drift::server
