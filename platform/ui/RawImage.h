#pragma once
#include <memory>

#include "platform/scene3d/Texture.h"
#include "platform/ui/Graphic.h"

namespace drift {

// A texture on the UI (video frames, downloaded pictures, camera render targets).
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    // Sizes the rectangle to the shown part of the texture, in pixels.
    void SetNativeSize();
    void Populate(UICanvasDraw& out, const UINode& node) const override;
    float GetPreferredWidth() const override { return texture ? texture->width() * uvRect.width : 0; }
    float GetPreferredHeight() const override { return texture ? texture->height() * uvRect.height : 0; }
};

} // namespace drift
