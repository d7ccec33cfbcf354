#pragma once
#include "platform/core/Core.h"

// The long press of the press detectors: started by a press, it raises the
// detector's onLongPress after `holdTime` seconds of scaled game time unless
// cancelled first. The wait runs on the detector and stops with its object.
class LongPressTimer {
public:
    // A new press restarts the wait.
    void Start(drift::Component& owner, float holdTime, drift::Event<>& onLongPress);
    void Cancel() { drift::Routines::Stop(scheduled); }

private:
    static drift::Routine RaiseAfter(float seconds, drift::Event<>& onLongPress);
    drift::RoutineHandle scheduled;
};
