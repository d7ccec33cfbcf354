#include "app/widget/LongPressEvent.h"

using namespace drift;

void LongPressEvent::OnPointerDown(const PointerEventData&) {
    StopRoutine(scheduled);
    scheduled = StartRoutine(LongPressAfter(holdTime));
}

void LongPressEvent::OnPointerUp(const PointerEventData&) { StopRoutine(scheduled); }

void LongPressEvent::OnPointerExit(const PointerEventData&) { StopRoutine(scheduled); }

Routine LongPressEvent::LongPressAfter(float seconds) {
    co_await Seconds(seconds);
    onLongPress.Invoke();
}
