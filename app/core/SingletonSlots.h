#pragma once
#include <functional>

// The static slots of the singleton bases (one per type) outlive a test or a
// reset of the engine. Every base registers how to clear its slots the first
// time a type is used, so one call puts them all back to their start state
// (the pattern every process-wide service follows with ProcessReset).
class SingletonSlots {
public:
    static void Track(void (*reset)());
    // Clears the slots of every singleton type used so far. Part of the process
    // reset (ProcessReset::Run), after the engine's.
    static void ResetAll();
};
