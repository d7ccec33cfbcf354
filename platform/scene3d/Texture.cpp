/*
 * Keeps an RGBA8 buffer in step with its size and counts changes in a version. Resize and Fill
 * raise the version themselves, while SetPixel does not, so a run of SetPixel calls has to end
 * with MarkChanged. A render target holds no buffer: Fill then only raises the version, SetPixel
 * does nothing and GetPixel returns clear.
 */
#include "platform/scene3d/Texture.h"

#include <algorithm>

namespace drift {

namespace {
// Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

Texture::Texture(int width, int height, std::string name) : name_(std::move(name)) { Resize(width, height); }

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height, std::string name) {
    // Starting at 0 by 0 keeps the constructor from allocating pixels; once the flag is set,
    // Resize leaves the buffer empty too.
    auto t = std::make_shared<Texture>(0, 0, std::move(name));
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->renderTarget_ = true;
    return t;
}

void Texture::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    if (!renderTarget_) pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    MarkChanged();
}

void Texture::Fill(Color c) {
    for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        pixels_[i] = Byte(c.r);
        pixels_[i + 1] = Byte(c.g);
        pixels_[i + 2] = Byte(c.b);
        pixels_[i + 3] = Byte(c.a);
    }
    MarkChanged();
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = Byte(c.r);
    pixels_[i + 1] = Byte(c.g);
    pixels_[i + 2] = Byte(c.b);
    pixels_[i + 3] = Byte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Color::clear();
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

} // namespace drift
