#pragma once
#include "app/widget/LongPressTimer.h"
#include "platform/core/Core.h"
#include "platform/ui/PointerHandlers.h"

// A long-press detector: a press held for `holdTime` seconds of scaled game
// time raises onLongPress; a release or leaving the object cancels it.
class LongPressEvent : public drift::Component,
                       public drift::IPointerDownHandler,
                       public drift::IPointerUpHandler,
                       public drift::IPointerEnterHandler,
                       public drift::IPointerExitHandler {
public:
    float holdTime = 1;
    drift::Event<> onLongPress;

    void OnPointerDown(const drift::PointerEventData& e) override;
    void OnPointerUp(const drift::PointerEventData& e) override;
    void OnPointerEnter(const drift::PointerEventData&) override {}
    void OnPointerExit(const drift::PointerEventData& e) override;

private:
    LongPressTimer longPress;
};
