#pragma once
#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

class OperationTable;

// Statistics writes and reads, and the three leaderboard views (page, around a player, friends).
class StatisticsOperations {
public:
    using Json = nlohmann::ordered_json;
    static void Register(OperationTable& table);

private:
    static Json UpdatePlayerStatistics(OperationContext& ctx);
    static Json GetPlayerStatistics(OperationContext& ctx);
    static Json GetLeaderboard(OperationContext& ctx);
    static Json GetLeaderboardAroundPlayer(OperationContext& ctx);
    static Json GetFriendLeaderboard(OperationContext& ctx);
};

} // namespace drift::server
