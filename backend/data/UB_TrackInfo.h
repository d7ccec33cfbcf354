#pragma once
#include <string>

#include "platform/json/JsonRecord.h"

// One row of title data "TrackInfo": the car granted by the track's car rewards
// and the grade times (seconds) of a finished race on it.
struct UB_TrackInfo {
    int id = 0;             // matches the data table's track rows
    std::string qCar;
    float tsBuf = 0;
    float master = 0;       // below it: grade Master (3)
    float pro = 0;          // below it: grade Pro (2); else Novice (1)
    float novice = 0;
};
DRIFT_RECORD(UB_TrackInfo, id, qCar, tsBuf, master, pro, novice)
