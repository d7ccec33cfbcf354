#pragma once
#include <string>

// The garage's part-upgrade rules the lobby reads (the dialog itself joins here).
class UpgradePartsPopup {
public:
    // The smallest spare-parts requirement among the car's four parts at their current levels;
    // the largest 32-bit integer when the car is not owned.
    static int MinRequireCount(const std::string& carId);
};
