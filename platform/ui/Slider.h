#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace drift {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value in [minValue, maxValue] set by pressing and dragging along the
// slider (or from code); `fillRect` and `handleRect` follow it by their anchors.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void OnEnable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnInitializePotentialDrag(const PointerEventData&) override {}

private:
    void Set(float v, bool notify);
    void FromPointer(Vector2 screen);
    void UpdateVisuals();
    float value_ = 0;
};

} // namespace drift
