#pragma once
#include <map>
#include <string>
#include <vector>

#include "backend/data/data_LeagueTierInfo.h"
#include "backend/data/data_TrackInfo.h"

// The local data table (read-only game data shipped with the game). So far the
// rows the race reads: tracks, league tiers and the car dictionary. Filled by
// its loader (or a test); `Instance()` is the one table of the process.
class DataTable {
public:
    static DataTable* Instance();

    std::vector<data_TrackInfo> trackInfoList;
    std::vector<data_LeagueTierInfo> leagueTierInfoList;
    // Car id to its name (model template and sprite name).
    std::map<std::string, std::string> carIdToName;

    // The first track row with that id, or null.
    const data_TrackInfo* GetTrack(int id) const;
    bool HasCar(const std::string& carId) const { return carIdToName.count(carId) != 0; }

    // An empty table (test fixtures).
    static void Reset();
};
