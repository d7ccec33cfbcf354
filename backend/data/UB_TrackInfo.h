#pragma once
#include <string>

#include "platform/json/JsonRecord.h"

// A title-data track row: the grade times in seconds (a record faster than
// `master` earns grade 3, faster than `pro` grade 2) and the car whose parts
// the track's missions reward.
struct UB_TrackInfo {
    int id = 0;
    std::string qCar;
    float master = 0;
    float pro = 0;
};
DRIFT_RECORD(UB_TrackInfo, id, qCar, master, pro)
