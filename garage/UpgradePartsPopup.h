#pragma once
#include <string>

#include "backend/data/QV_CarStats.h"

// The garage's part-upgrade rules the lobby, the stat panel and the loot boxes read: thin
// wrappers of carrules/ over the in-memory garage and title data (the dialog itself joins here).
class UpgradePartsPopup {
public:
    // The next level's gold of one part; the largest 32-bit integer at the cap or when the car
    // is not owned.
    static int GetUpgradePrice(const std::string& carId, QV_CarStats::PartsType partsType);
    // The smallest spare-parts requirement among the car's four parts at their current levels;
    // the largest 32-bit integer when the car is not owned.
    static int MinRequireCount(const std::string& carId);
    // All four parts at or above the cap; true when the car is not owned.
    static bool IsMaxUpgradeLevel(const std::string& carId);
    // The parts every part still needs up to the cap, over the four parts; the largest 32-bit
    // integer when the car is not owned or has no "CarStats" row.
    static int GetTotlaRequireCount(const std::string& carId);
};
