#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace drift {

// An RGBA8 image the renderer can show: either CPU pixels (video frames,
// generated art) that the renderer uploads whenever the version changes, or a
// render target that a camera draws into on the GPU (no CPU pixels).
class Texture {
public:
    Texture(int width, int height, std::string name = "");
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height, std::string name = "");

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    bool isRenderTarget() const { return renderTarget_; }

    // Rows top to bottom, 4 bytes per pixel. Call MarkChanged after writing.
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void Resize(int width, int height);
    void Fill(Color c);
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }

private:
    int width_, height_;
    std::string name_;
    bool renderTarget_ = false;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

} // namespace drift
