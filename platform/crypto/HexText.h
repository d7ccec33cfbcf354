#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace drift {

// Bytes as text, two hexadecimal digits a byte (digests, random ids).
class HexText {
public:
    static std::string Lower(std::span<const std::uint8_t> bytes);
    static std::string Upper(std::span<const std::uint8_t> bytes);
};

} // namespace drift
