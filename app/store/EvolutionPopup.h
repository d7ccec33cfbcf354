#pragma once
#include <string>

// The evolution rules the garage's evolution dialog and the store share, over the
// in-memory garage and title data (the rules themselves: carrules/CarRules.h).
// (The garage's dialog is this class; its screen joins it.)
class EvolutionPopup {
public:
    // True when the car is owned and has star 3 (above 2); false when not owned.
    static bool IsMaxStar(const std::string& carId);
    // `Rt` of the car's "CarStats" row; 0 without one.
    static int GetCarRarity(const std::string& carId);
    // Parts and gold of the next star's enhance row (the creation row for a car not owned):
    // 16 parts without a "CarStats" or enhance row; the gold is 0 then and when not owned.
    static int GetRequireCount(const std::string& carId);
    static int GetRequirePrice(const std::string& carId);
    // Parts needed from the current star to star 3: the sum of `count` of the car
    // spec's evolution rows (B, A or S by the car's "CarStats" rarity 0, 1 or
    // other) whose star lies in (current, 3]; the largest int when the car is
    // not owned or has no "CarStats" row.
    static int GetTotlaRequireCount(const std::string& carId);
};
