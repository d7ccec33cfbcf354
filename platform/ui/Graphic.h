#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIMaterial.h"

namespace drift {

// Base of everything a canvas draws (images, raw images, texts). Its colour is
// the one game code sets; `tint` belongs to a Selectable's colour transition and
// `crossFadeAlpha` to a toggle's checkmark, so neither overwrites the other.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    const UIMaterial* material = nullptr; // null: normal shading
    Color tint = Color::white();
    float crossFadeAlpha = 1;

    // colour x tint, alpha x crossFadeAlpha (canvas groups come on top in the draw list).
    Color DrawColor() const;
    // Adds this graphic's draw items for its laid-out node.
    virtual void Populate(UICanvasDraw& out, const UINode& node) const = 0;
    // The graphic's own size wish in canvas units (negative: none).
    virtual float GetPreferredWidth() const { return -1; }
    virtual float GetPreferredHeight() const { return -1; }
    // Whether a point inside the rectangle hits (all of it, by default).
    virtual bool RaycastHit(Vector2 /*screenPoint*/, const UINode& /*node*/) const { return true; }

protected:
    // An item with the common fields filled from the node.
    UIDrawItem BaseItem(UIDrawKind kind, const UINode& node) const;
};

} // namespace drift
