#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

// Player statistics with a per-statistic aggregation taken from the title content ("Sum" adds the
// posted deltas, "Max" keeps the best value, "Min", "Last"), and leaderboards over them:
// 0-based positions, highest value first, ties in the order the value was reached.
class Leaderboards {
public:
    using Json = nlohmann::ordered_json;
    static constexpr size_t kMaxNameLength = 128;

    static std::string Aggregation(SqliteConnection& db, const std::string& statisticName);
    // Applies one posted value; answers the stored value.
    static int32_t Update(SqliteConnection& db, const std::string& playerId, const std::string& statisticName,
                          int32_t value);
    // [{"StatisticName", "Value", "Version"}] (all, or the named ones the player has).
    static Json PlayerStatistics(SqliteConnection& db, const std::string& playerId,
                                 const std::optional<std::vector<std::string>>& names);

    // Entries from `start`, at most `count`.
    static Json Page(SqliteConnection& db, const std::string& titleId, const std::string& statisticName,
                     int64_t start, int64_t count, const Json* constraints);
    // About `count` entries with the player in the middle; a player without a value stands
    // after the last ranked player with 0.
    static Json AroundPlayer(SqliteConnection& db, const std::string& titleId, const std::string& statisticName,
                             const std::string& playerId, int64_t count, const Json* constraints);
    // The player and the player's friends ranked among themselves.
    static Json Friends(SqliteConnection& db, const std::string& titleId, const std::string& statisticName,
                        const std::string& playerId, int64_t start, int64_t count, const Json* constraints);

private:
    static Json Entry(SqliteConnection& db, const std::string& titleId, const std::string& playerId, int64_t value,
                      int64_t position, const Json* constraints);
};

} // namespace drift::server
