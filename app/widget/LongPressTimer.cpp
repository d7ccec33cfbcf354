/*
 * Keeps one wait at a time, as Start cancels the old one first.
 */
#include "app/widget/LongPressTimer.h"

using namespace drift;

void LongPressTimer::Start(Component& owner, float holdTime, Event<>& onLongPress) {
    Cancel();
    scheduled = owner.StartRoutine(RaiseAfter(holdTime, onLongPress));
}

// The event is held by reference, so it must outlive the wait.
Routine LongPressTimer::RaiseAfter(float seconds, Event<>& onLongPress) {
    co_await Seconds(seconds);
    onLongPress.Invoke();
}
