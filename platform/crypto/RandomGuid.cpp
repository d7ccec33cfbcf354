/*
 * Makes random identifiers and checks the hyphenated form. Both generators draw 16 bytes from
 * RandomBytes and write them high digit first; New overwrites six bits with the version and
 * variant, while NewHex128 leaves all 128 random.
 */
#include "platform/crypto/RandomGuid.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include <openssl/rand.h>

namespace drift {

namespace {
// These text positions must match the hyphens New writes before bytes 4, 6, 8 and 10: for byte 6,
// 12 digits and one earlier hyphen give 13.
bool IsHyphenAt(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

std::array<std::uint8_t, 16> RandomBytes() {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("the random generator gave no bytes");
    return bytes;
}
const char* const kHex = "0123456789abcdef";
} // namespace

std::string RandomGuid::New() {
    std::array<std::uint8_t, 16> bytes = RandomBytes();
    // Only the high half is replaced: 0xff becomes 0x4f.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    // The top two bits become 10, so 0xff turns into 0xbf and the first digit is 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 15]);
    }
    return text;
}

std::string RandomGuid::NewHex128() {
    std::string text;
    text.reserve(32);
    for (std::uint8_t byte : RandomBytes()) {
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 15]);
    }
    return text;
}

bool RandomGuid::IsGuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsHyphenAt(i) ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

} // namespace drift
