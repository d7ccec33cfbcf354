#pragma once
#include <string>

#include "platform/json/JsonRecord.h"

// An owned car in the in-memory garage: evolution stars, the four part levels
// and the spare parts towards the next upgrade.
struct QV_O_CarItem {
    std::string carId;
    int star = 1;
    int lvSpeed = 1;
    int lvAccel = 1;
    int lvCharge = 1;
    int lvTank = 1;
    int partsCount = 0;
};
DRIFT_RECORD(QV_O_CarItem, carId, star, lvSpeed, lvAccel, lvCharge, lvTank, partsCount)
