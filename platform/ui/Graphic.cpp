/*
 * Combines a graphic's own colour, tint and fade with the values of its laid-out node into a draw
 * item.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"

namespace drift {

Color Graphic::DrawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * crossFadeAlpha};
}

UIDrawItem Graphic::BaseItem(UIDrawKind kind, const UINode& node) const {
    UIDrawItem it;
    it.kind = kind;
    it.source = gameObject();
    it.rect = node.rect;
    it.clipped = node.clipped;
    it.clip = node.clip;
    it.rotation = node.rotation;
    it.pivot = node.origin;
    Color c = DrawColor();
    // Group alpha comes on top of the graphic's own: 0.5 here under a group at 0.5 draws at 0.25.
    c.a *= node.alpha;
    it.color = c;
    it.groupAlpha = node.alpha;
    it.greyscale = material && material->greyscale();
    it.scale = node.scale.y;
    return it;
}

} // namespace drift
