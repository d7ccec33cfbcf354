/*
 * Pointer down starts the wait with the current holdTime; up and exit both end it.
 */
#include "app/widget/LongPressEvent.h"

using namespace drift;

void LongPressEvent::OnPointerDown(const PointerEventData&) { longPress.Start(*this, holdTime, onLongPress); }

void LongPressEvent::OnPointerUp(const PointerEventData&) { longPress.Cancel(); }

void LongPressEvent::OnPointerExit(const PointerEventData&) { longPress.Cancel(); }
