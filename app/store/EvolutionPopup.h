#pragma once
#include <string>

// The evolution rules the garage's evolution dialog and the store share: whether
// an owned car is at the top star, and the parts it still needs to get there.
// (The garage's dialog is this class; its screen joins it.)
class EvolutionPopup {
public:
    // True when the car is owned and has star 3 (above 2); false when not owned.
    static bool IsMaxStar(const std::string& carId);
    // Parts needed from the current star to star 3: the sum of `count` of the car
    // spec's evolution rows (B, A or S by the car's "CarStats" rarity 0, 1 or
    // other) whose star lies in (current, 3]; the largest int when the car is
    // not owned or has no "CarStats" row.
    static int GetTotlaRequireCount(const std::string& carId);
};
