#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

class OperationTable;

// User data (read and write) and read-only user data (read only: the client has no operation
// that writes it).
class PlayerDataOperations {
public:
    using Json = nlohmann::ordered_json;
    static void Register(OperationTable& table);

private:
    static Json GetUserData(OperationContext& ctx);
    static Json GetUserReadOnlyData(OperationContext& ctx);
    static Json UpdateUserData(OperationContext& ctx);
    static Json Read(OperationContext& ctx, int kind);
    // A progress record ("PlayerData") never lowers the season's best tier it already holds: with
    // the same `seasonData.seasonDate` as the stored one, the higher `seasonData.maxTier` is kept.
    // Anything that is not such a record passes unchanged.
    static std::string KeepSeasonBestTier(OperationContext& ctx, std::string value);
};

} // namespace drift::server
