#pragma once
#include <map>
#include <string>
#include <vector>

#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_O_CarItem.h"
#include "backend/data/QV_O_CarSpecData.h"

// Shared constants and formulas of the game. The functions that read the data
// store take what they read as arguments until the store exists.
class KelConstants {
public:
    static constexpr const char* DEFAULT_CAR_ID = "car_001";

    // A race time as a leaderboard value: 1,200,000 − (seconds × 10,000 to the
    // nearest integer, halves to even). Larger is faster. The product is taken
    // in float, as the time is a float.
    static int GetLeaderBoardValue(float seconds);
    // The race time of a leaderboard value, to the nearest hundredth (halves to even).
    static float GetRecordTime(int record);

    // The car's part-level cap: 0 when the car is not in the garage; otherwise the
    // rarity's maximum level (of the car's stats row, the default row when it has
    // none) plus max(0, 2 × stars − 2).
    static int MaxLevel(const std::string& carId, const std::vector<QV_O_CarItem>& garage,
                        const std::vector<QV_CarStats>& carStatsList, const QV_O_CarSpecData& carSpecs);

    // The car's model and sprite name from the data table's car dictionary; an
    // empty or unknown id gives the name of "car_001" (empty when that is missing too).
    static std::string GetCarName(const std::string& carId, const std::map<std::string, std::string>& carIdToName);
};
