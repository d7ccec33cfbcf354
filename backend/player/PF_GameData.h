#pragma once
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_GameContents.h"
#include "backend/data/QV_O_CarSpecData.h"
#include "backend/data/UB_TrackInfo.h"
#include "platform/backend/BackendModels.h"

// The static facade over the backend configuration and the league
// leaderboard cache. So far what the race reads.
class PF_GameData {
public:
    static inline QV_GameContents GameContents;
    static inline QV_O_CarSpecData CarSpecs;
    static inline std::vector<QV_CarStats> CarStatsList;
    static inline std::vector<UB_TrackInfo> TrackInfoList;
    // The player's own leaderboard position; the largest int when absent.
    static inline int myPosition = INT_MAX;
    static inline std::optional<drift::PlayerLeaderboardEntry> myLBEntry;
    static inline std::optional<drift::PlayerLeaderboardEntry> competitorLBEntry;
    static inline std::string competitorPlayFabId;

    static std::optional<drift::PlayerLeaderboardEntry> GetMyLBEntry() { return myLBEntry; }
    static std::optional<drift::PlayerLeaderboardEntry> GetCompetitorLBEntry() { return competitorLBEntry; }
    static void ResetCompetitorInfo() {
        competitorPlayFabId.clear();
        competitorLBEntry.reset();
    }
    // The car's "CarStats" row, or none.
    static std::optional<QV_CarStats> FindCarStats(const std::string& carId);
    // The title-data track row with that id, or null.
    static const UB_TrackInfo* FindTrackInfo(int id);

    static void ResetStatics();
};
