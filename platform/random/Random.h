#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace drift {

// The game's one random source, process-wide and seeded, so two runs with the same
// seed and inputs draw the same numbers. Tests seed it or script the draws.
class Random {
public:
    // A float in [0, 1], both ends possible.
    static float Value();
    // An integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // A float in [min, max], both ends possible.
    static float Range(float min, float max);

    // Restarts the sequence from a seed.
    static void Seed(std::uint64_t seed);
    // The next draws take these unit values in order (each in [0, 1]; Value()
    // returns it, Range(min, max) maps it to min + floor(u * (max - min)), capped
    // at max - 1). When they run out, draws come from the seeded sequence again.
    static void Script(std::vector<double> unitValues);
    // Scripted draws not used yet.
    static size_t ScriptedLeft();
    // Seed 0 and no script (test reset).
    static void Reset();
};

} // namespace drift
