#pragma once
#include <string>

#include "platform/json/JsonRecord.h"

// One car's row of title data "CarStats": its rarity tier and the base level of
// each of its four parts. A car without a row drives with this default row.
struct QV_CarStats {
    enum class PartsType { Speed = 0, Acceleration = 1, Charge = 2, NitroTank = 3 };

    std::string Id = "car_001";
    int Rt = 0;
    int TS = 1;
    int AC = 1;
    int CH = 1;
    int NT = 1;
};
DRIFT_RECORD(QV_CarStats, Id, Rt, TS, AC, CH, NT)
