#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace drift {

// A picture from an atlas: its name, pixel size and pixels. The pixels come
// from a generator run on first use (placeholder art, or a decoder for real art).
class Sprite {
public:
    using PixelSource = std::function<std::vector<uint8_t>()>;
    Sprite(std::string atlas, std::string name, Vector2 size, PixelSource pixels, bool placeholder);

    const std::string& name() const { return name_; }
    const std::string& atlasName() const { return atlas_; }
    Vector2 size() const { return size_; }
    Rect rect() const { return {0, 0, size_.x, size_.y}; }
    bool isPlaceholder() const { return placeholder_; }
    // RGBA8, rows top to bottom, width * height * 4 bytes.
    const std::vector<uint8_t>& Pixels() const;
    // Bumped when the pixels are replaced (the renderer re-uploads).
    uint64_t version() const { return version_; }
    void ReplacePixels(Vector2 size, PixelSource pixels);

private:
    std::string atlas_, name_;
    Vector2 size_;
    PixelSource source_;
    bool placeholder_;
    mutable std::vector<uint8_t> pixels_;
    mutable bool made_ = false;
    uint64_t version_ = 1;
};

} // namespace drift
