/*
 * Searches the loaded configuration lists row by row and empties the cached configuration and
 * leaderboard data on a process reset.
 */
#include "backend/player/PF_GameData.h"

#include "platform/reset/ProcessReset.h"

// Returns a copy, so the result outlives a reload of the list.
std::optional<QV_CarStats> PF_GameData::FindCarStats(const std::string& carId) {
    for (const auto& row : CarStatsList)
        if (row.Id == carId) return row;
    return std::nullopt;
}

// The pointer refers into TrackInfoList and must not be kept once that list is cleared or
// refilled.
const UB_TrackInfo* PF_GameData::FindTrackInfo(int id) {
    for (const auto& row : TrackInfoList)
        if (row.id == id) return &row;
    return nullptr;
}

void PF_GameData::ResetStatics() {
    GameContents = QV_GameContents{};
    CarSpecs = QV_O_CarSpecData{};
    CarStatsList.clear();
    TrackInfoList.clear();
    myPosition = INT_MAX;
    myLBEntry.reset();
    competitorLBEntry.reset();
    competitorPlayFabId.clear();
}

[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_GameData::ResetStatics);
