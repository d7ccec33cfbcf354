/*
 * Answers size queries for one axis, 0 being width and any other value height. A usable
 * LayoutElement is asked first; only the preferred size falls back to the object's graphics, while
 * unset minimum and flexible sizes become 0.
 */
#include "platform/ui/LayoutElement.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace drift {
namespace {
// Null when the component is absent, disabled or set to ignore layout; callers then treat its
// values as unset.
const LayoutElement* Element(const RectTransform* rt) {
    auto* le = rt->gameObject()->GetComponent<LayoutElement>();
    return le && le->enabled() && !le->ignoreLayout ? le : nullptr;
}
float Own(const RectTransform* rt, int axis) {
    // Stays -1 without an enabled graphic, which the caller raises to 0.
    float best = -1;
    for (auto* g : rt->gameObject()->GetComponents<Graphic>())
        if (g->enabled()) best = std::max(best, axis == 0 ? g->GetPreferredWidth() : g->GetPreferredHeight());
    return best;
}
} // namespace

float LayoutElement::GetMinSize(const RectTransform* rt, int axis) {
    if (!rt) return 0;
    const LayoutElement* le = Element(rt);
    float v = le ? (axis == 0 ? le->minWidth : le->minHeight) : -1;
    return v >= 0 ? v : 0;
}

float LayoutElement::GetPreferredSize(const RectTransform* rt, int axis) {
    if (!rt) return 0;
    const LayoutElement* le = Element(rt);
    float pref = le ? (axis == 0 ? le->preferredWidth : le->preferredHeight) : -1;
    if (pref < 0) pref = Own(rt, axis);
    // The minimum wins over a smaller preference: 50 and 30 give 50.
    return std::max(GetMinSize(rt, axis), std::max(pref, 0.0f));
}

float LayoutElement::GetFlexibleSize(const RectTransform* rt, int axis) {
    if (!rt) return 0;
    const LayoutElement* le = Element(rt);
    float v = le ? (axis == 0 ? le->flexibleWidth : le->flexibleHeight) : -1;
    return v >= 0 ? v : 0;
}

} // namespace drift
