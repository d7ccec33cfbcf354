#pragma once
#include <functional>

// The static slots of the singleton bases (one per type) outlive a test or a
// reset of the engine. Every base registers how to clear its slots the first
// time a type is used, so one call puts them all back to their start state.
class SingletonSlots {
public:
    static void Track(void (*reset)());
    // Clears the slots of every singleton type used so far (test fixtures, with Engine::Reset).
    static void ResetAll();
};
