/*
 * Sizes a textured UI element to the visible part of its texture and emits it as one draw item.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/GameObject.h"

namespace drift {

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture) return;
    // With equal anchors, sizeDelta is the full size rather than a difference from the parent's.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {texture->width() * uvRect.width, texture->height() * uvRect.height};
}

void RawImage::Populate(UICanvasDraw& out, const UINode& node) const {
    UIDrawItem it = BaseItem(UIDrawKind::RawImage, node);
    it.texture = texture;
    it.uvRect = uvRect;
    out.items.push_back(std::move(it));
}

} // namespace drift
