#pragma once
#include <cstddef>
#include <vector>

#include "backend/data/InputInfo.h"

class DriftInput;

// Hands a recording's presses, releases and boosts to a drift button in the
// frame whose recorder clock equals their `t` (the same float sums as the
// recorder's), so a recording car records them again exactly. Spins, automatic
// releases and a turbo start's boost at t = 0 are left to the car's own logic.
class RecordingFeeder {
public:
    RecordingFeeder(std::vector<InputInfo> events, DriftInput* input, bool turboStart)
        : _events(std::move(events)), _input(input), _turbo(turboStart) {}
    // Every event due at `clock`; events passed over without being due are dropped.
    void Feed(float clock);

private:
    std::vector<InputInfo> _events;
    DriftInput* _input;
    bool _turbo;
    size_t _next = 0;
};
