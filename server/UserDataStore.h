#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

// User data (written by the client) and read-only user data (written only by the service and its
// server functions) of players: text values under keys, each "Public" or "Private", with one
// version counter per player and kind that every write raises.
class UserDataStore {
public:
    enum class Kind { User, ReadOnly };
    using Json = nlohmann::ordered_json;

    static constexpr size_t kMaxKeyLength = 128;
    static constexpr size_t kMaxValueBytes = 300 * 1024;
    static constexpr size_t kMaxKeysPerWrite = 64;

    // {key: {"Value", "LastUpdated", "Permission"}}; `publicOnly` when another player reads.
    static Json Read(SqliteConnection& db, Kind kind, const std::string& playerId,
                     const std::optional<std::vector<std::string>>& keys, bool publicOnly);
    static uint32_t Version(SqliteConnection& db, Kind kind, const std::string& playerId);

    // Sets (value) or removes (none) keys; answers the new version. Keys and values are checked
    // first, so a refused write changes nothing.
    static uint32_t Write(SqliteConnection& db, Kind kind, const std::string& playerId,
                          const std::vector<std::pair<std::string, std::optional<std::string>>>& changes,
                          const std::string& permission, int64_t now);
};

} // namespace drift::server
