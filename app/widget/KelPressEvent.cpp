/*
 * Turns pointer callbacks into events, with down, up and exit sharing one long-press timer.
 */
#include "app/widget/KelPressEvent.h"

using namespace drift;

void KelPressEvent::OnPointerDown(const PointerEventData&) { longPress.Start(*this, holdTime, onLongPress); }

// onPointUp is raised whether or not the long press has fired.
void KelPressEvent::OnPointerUp(const PointerEventData&) {
    longPress.Cancel();
    onPointUp.Invoke();
}

void KelPressEvent::OnPointerEnter(const PointerEventData&) { onPointEnter.Invoke(); }

void KelPressEvent::OnPointerExit(const PointerEventData&) { longPress.Cancel(); }
