#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace drift {

// Placeholder pictures until real art exists: a coloured shape with the name
// written on it, everything derived from the name (NameHash) so every run looks the same.
class PlaceholderArt {
public:
    enum class Shape { Box, RoundedBox, Circle, Diamond };
    static Color ColorFor(const std::string& name);
    static Shape ShapeFor(const std::string& name);
    // RGBA8, rows top to bottom, width * height * 4 bytes.
    static std::vector<uint8_t> Generate(const std::string& name, int width, int height);
    // A flag for a country code: two or three stripes, across or down, in flag
    // colours picked by the code, with the code written on a dark plate.
    static std::vector<uint8_t> GenerateFlag(const std::string& code, int width, int height);
};

} // namespace drift
