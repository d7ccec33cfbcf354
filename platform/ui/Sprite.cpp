/*
 * Runs a sprite's pixel source on the first Pixels call and keeps the result until ReplacePixels
 * discards it.
 */
#include "platform/ui/Sprite.h"

namespace drift {

Sprite::Sprite(std::string atlas, std::string name, Vector2 size, PixelSource pixels, bool placeholder)
    : atlas_(std::move(atlas)), name_(std::move(name)), size_(size), source_(std::move(pixels)), placeholder_(placeholder) {}

const std::vector<uint8_t>& Sprite::Pixels() const {
    if (!made_) {
        made_ = true;
        if (source_) pixels_ = source_();
        // Four bytes per pixel, so 128 by 128 needs 65536; a missing source also ends up as white.
        size_t want = static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y) * 4;
        if (pixels_.size() != want) pixels_.assign(want, 255); // a broken source shows white, never reads past the end
    }
    return pixels_;
}

void Sprite::ReplacePixels(Vector2 size, PixelSource pixels) {
    size_ = size;
    source_ = std::move(pixels);
    made_ = false;
    pixels_.clear();
    placeholder_ = false;
    // Lets holders of the same object notice the change.
    ++version_;
}

} // namespace drift
