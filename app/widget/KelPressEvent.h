#pragma once
#include "app/widget/LongPressTimer.h"
#include "platform/core/Core.h"
#include "platform/ui/PointerHandlers.h"

// A press detector: a press held for `holdTime` seconds of scaled game time
// raises onLongPress (never while the time scale is 0); a release raises
// onPointUp; entering raises onPointEnter.
class KelPressEvent : public drift::Component,
                      public drift::IPointerDownHandler,
                      public drift::IPointerUpHandler,
                      public drift::IPointerEnterHandler,
                      public drift::IPointerExitHandler {
public:
    float holdTime = 1;
    drift::Event<> onLongPress;
    drift::Event<> onPointEnter;
    drift::Event<> onPointUp;

    void OnPointerDown(const drift::PointerEventData& e) override;
    void OnPointerUp(const drift::PointerEventData& e) override;
    void OnPointerEnter(const drift::PointerEventData& e) override;
    void OnPointerExit(const drift::PointerEventData& e) override;

private:
    LongPressTimer longPress;
};
