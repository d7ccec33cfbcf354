#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/PlayerProfiles.h"
#include "server/SqliteConnection.h"

namespace drift::server {

// How the title lets a statistic be posted (content/title/statistics.json): its aggregation ("Sum"
// adds the posted deltas, "Max" keeps the best value, "Min", "Last"), the range of its stored
// value and the largest change one update may make.
struct StatisticRule {
    std::string aggregation;
    int64_t min = 0;
    int64_t max = 0;
    std::optional<int64_t> maxStep;
};

// Player statistics declared by the title, and leaderboards over them: 0-based positions,
// highest value first, ties in the order the value was reached.
class Leaderboards {
public:
    using Json = nlohmann::ordered_json;
    static constexpr size_t kMaxNameLength = 128;

    static std::optional<StatisticRule> Rule(SqliteConnection& db, const std::string& statisticName);
    // Applies one posted value under the statistic's rule; answers the stored value. Refuses an
    // undeclared statistic (StatisticNotFound), and a value out of range or a change beyond the
    // step (InvalidUserStatistics), before anything is written. `developerMode` (the service's own
    // setting) lifts the range and the step; the statistic must still be declared.
    static int32_t Update(SqliteConnection& db, const std::string& playerId, const std::string& statisticName,
                          int32_t value, bool developerMode = false);
    // [{"StatisticName", "Value", "Version"}] (all, or the named ones the player has).
    static Json PlayerStatistics(SqliteConnection& db, const std::string& playerId,
                                 const std::optional<std::vector<std::string>>& names);

    // Entries from `start`, at most `count`.
    static Json Page(SqliteConnection& db, const std::string& titleId, const std::string& statisticName,
                     int64_t start, int64_t count, const ProfileView* view);
    // About `count` entries with the player in the middle; a player without a value stands
    // after the last ranked player with 0.
    static Json AroundPlayer(SqliteConnection& db, const std::string& titleId, const std::string& statisticName,
                             const std::string& playerId, int64_t count, const ProfileView* view);
    // The player and the player's friends ranked among themselves.
    static Json Friends(SqliteConnection& db, const std::string& titleId, const std::string& statisticName,
                        const std::string& playerId, int64_t start, int64_t count, const ProfileView* view);

private:
    static Json Entry(SqliteConnection& db, const std::string& titleId, const std::string& playerId, int64_t value,
                      int64_t position, const ProfileView* view);
};

} // namespace drift::server
