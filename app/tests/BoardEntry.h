#pragma once
// A leaderboard row as the service returns it, for tests that fill the cached boards.
#include <string>
#include <vector>

#include "platform/backend/BackendModels.h"

inline drift::PlayerLeaderboardEntry BoardEntry(const std::string& id, const std::string& name, int position,
                                                int points = 0) {
    drift::PlayerLeaderboardEntry e;
    e.PlayFabId = id;
    e.DisplayName = name;
    e.Position = position;
    e.StatValue = points;
    return e;
}

// The same row with a profile carrying `tags`.
inline drift::PlayerLeaderboardEntry BoardEntryWithProfile(const std::string& id, const std::string& name,
                                                           int position, int points,
                                                           const std::vector<std::string>& tags = {}) {
    drift::PlayerLeaderboardEntry e = BoardEntry(id, name, position, points);
    e.Profile = drift::PlayerProfileModel{};
    for (const std::string& t : tags) e.Profile->Tags.push_back(drift::TagModel{t});
    return e;
}
