/*
 * Keeps a value within two limits and shows it by moving the anchors of the fill and handle
 * rectangles. A press or drag becomes a 0..1 fraction in FromPointer, then a value in
 * SetNormalizedValue, and ends in Set, which clamps, rounds, stores, redraws and notifies.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/UILayout.h"

namespace drift {

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value inside the present limits without raising the event.
    Set(value_, false);
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    // Sorted so that clamping works when minValue is larger than maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // An equal value raises no event but still redraws, because the limits or direction may have
    // changed.
    if (v == value_) { UpdateVisuals(); return; }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    if (fillRect) {
        Vector2 mn{0, 0}, mx{1, 1};
        // A reversed fill grows from the far end: at 0.3 it spans 0.7 to 1.
        if (reverse) (axis == 0 ? mn.x : mn.y) = 1 - n;
        else (axis == 0 ? mx.x : mx.y) = n;
        fillRect->anchorMin = mn;
        fillRect->anchorMax = mx;
    }
    if (handleRect) {
        Vector2 mn{0, 0}, mx{1, 1};
        float at = reverse ? 1 - n : n;
        (axis == 0 ? mn.x : mn.y) = at;
        (axis == 0 ? mx.x : mx.y) = at;
        handleRect->anchorMin = mn;
        handleRect->anchorMax = mx;
    }
}

void Slider::FromPointer(Vector2 screen) {
    Rect r;
    // The fill's anchors are fractions of its parent, so measuring the pointer against that parent
    // makes the fill's edge meet the pointer.
    RectTransform* area = fillRect && fillRect->parent() && fillRect->parent()->AsRect() ? fillRect->parent()->AsRect() : rectTransform();
    if (!UILayout::ScreenRect(area->gameObject(), r)) return;
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    float n = horizontal ? (r.width > 0 ? (screen.x - r.x) / r.width : 0) : (r.height > 0 ? (screen.y - r.y) / r.height : 0);
    n = Mathf::Clamp01(n);
    // Mirrors the fraction to match the reversed drawing in UpdateVisuals.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

} // namespace drift
