/*
 * Turns bytes into hex text through one shared loop; the two public methods differ only in the
 * digit table they pass.
 */
#include "platform/crypto/HexText.h"

namespace drift {

namespace {
std::string Digits(std::span<const std::uint8_t> bytes, const char* digits) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so 0xab becomes "ab"; the table needs 16 entries.
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}
} // namespace

std::string HexText::Lower(std::span<const std::uint8_t> bytes) { return Digits(bytes, "0123456789abcdef"); }

std::string HexText::Upper(std::span<const std::uint8_t> bytes) { return Digits(bytes, "0123456789ABCDEF"); }

} // namespace drift
