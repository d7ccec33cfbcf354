#pragma once
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace drift {

// A sprite (or a plain coloured rectangle without one). Filled images show
// `fillAmount` of themselves, cut by `fillMethod` from `fillOrigin`: gauges
// and radial timers.
class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1; // clamped to [0, 1] when drawn
    int fillOrigin = 0;   // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;

    // The sprite of that name from that atlas (placeholder art until real art exists).
    void SetSprite(const std::string& atlas, const std::string& spriteName);
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    // The greyscale material switch (locked and unavailable items).
    void SetGreyscale(bool on) { material = on ? UIMaterial::Grayscale() : nullptr; }
    bool greyscale() const { return material && material->greyscale(); }

    void Populate(UICanvasDraw& out, const UINode& node) const override;
    float GetPreferredWidth() const override { return sprite ? sprite->size().x : 0; }
    float GetPreferredHeight() const override { return sprite ? sprite->size().y : 0; }
};

} // namespace drift
