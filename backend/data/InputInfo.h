#pragma once
#include "platform/json/JsonRecord.h"

// One recorded input event of a race: when it happened, what it was, and for a
// release where the car was. Events are never changed once recorded.
class InputInfo {
public:
    float t = 0; // seconds since the recording started
    int i = 0;   // event code: 1 press, 2 release, 3 boost, 4 spin, 5 automatic release
    float d = 0; // a release's track progress (laps plus lap fraction); 0 otherwise

    InputInfo() = default;
    InputInfo(const InputInfo& other) = default;
    InputInfo& operator=(const InputInfo& other) = default;

    void Reset() {
        t = 0;
        i = 0;
        d = 0;
    }
    // Playback tells events apart by code and time only.
    bool IsSameEvent(const InputInfo& other) const { return i == other.i && t == other.t; }
};
DRIFT_RECORD(InputInfo, t, i, d)
