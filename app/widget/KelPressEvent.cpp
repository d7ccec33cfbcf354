#include "app/widget/KelPressEvent.h"

using namespace drift;

void KelPressEvent::OnPointerDown(const PointerEventData&) {
    StopRoutine(scheduled);
    scheduled = StartRoutine(LongPressAfter(holdTime));
}

void KelPressEvent::OnPointerUp(const PointerEventData&) {
    StopRoutine(scheduled);
    onPointUp.Invoke();
}

void KelPressEvent::OnPointerEnter(const PointerEventData&) { onPointEnter.Invoke(); }

void KelPressEvent::OnPointerExit(const PointerEventData&) { StopRoutine(scheduled); }

Routine KelPressEvent::LongPressAfter(float seconds) {
    co_await Seconds(seconds);
    onLongPress.Invoke();
}
