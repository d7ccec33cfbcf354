#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

// A league tier row of the local data table: its league-point range (both
// ends included), the competitor search window and the points a ranked race
// wins or loses in it.
struct data_LeagueTierInfo {
    int id = 0;
    int tierType = 0;
    int minValue = 0;
    int maxValue = 0;
    int topSearch = 0;
    int downSearch = 0;
    int winPoint = 0;
    int losePoint = 0;

    // The first row of the data table whose range holds max(0, points), or none.
    static std::optional<data_LeagueTierInfo> GetTierInfo(int points);
};
DRIFT_RECORD(data_LeagueTierInfo, id, tierType, minValue, maxValue, topSearch, downSearch, winPoint, losePoint)
