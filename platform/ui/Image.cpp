/*
 * Prepares an image for drawing: the sprite chosen here travels with the fill settings in a draw
 * item that is appended to the canvas's list.
 */
#include "platform/ui/Image.h"

#include "platform/core/GameObject.h"
#include "platform/ui/SpriteAtlas.h"

namespace drift {

void Image::SetSprite(const std::string& atlas, const std::string& spriteName) {
    sprite = SpriteAtlas::Get(atlas)->GetSprite(spriteName);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    // With equal anchors sizeDelta is the whole size, not an addition to a stretched span.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite->size();
}

void Image::Populate(UICanvasDraw& out, const UINode& node) const {
    UIDrawItem it = BaseItem(UIDrawKind::Image, node);
    it.sprite = sprite;
    it.imageType = type;
    it.fillMethod = fillMethod;
    it.fillAmount = Mathf::Clamp01(fillAmount);
    it.fillOrigin = fillOrigin;
    it.fillClockwise = fillClockwise;
    it.preserveAspect = preserveAspect;
    // Tests the clamped copy, so a fillAmount of -0.2 is skipped too.
    if (type == ImageType::Filled && it.fillAmount <= 0) return; // an empty gauge draws nothing
    out.items.push_back(std::move(it));
}

} // namespace drift
