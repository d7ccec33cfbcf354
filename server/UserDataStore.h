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

    // What one player may keep: at most this many keys and bytes (keys plus values) in all.
    struct Caps {
        int64_t maxKeys = 0;
        int64_t maxBytes = 0;
    };

    // Sets (value) or removes (none) keys; answers the new version. Keys and values are checked
    // first; with caps, a write that leaves the player above them and larger than before is
    // refused (TooManyKeys, TotalDataSizeExceeded). A refused write changes nothing (the
    // request's transaction rolls back).
    static uint32_t Write(SqliteConnection& db, Kind kind, const std::string& playerId,
                          const std::vector<std::pair<std::string, std::optional<std::string>>>& changes,
                          const std::string& permission, int64_t now, std::optional<Caps> caps = std::nullopt);

    // Keys and bytes (keys plus values) a player keeps.
    struct Usage {
        int64_t keys = 0;
        int64_t bytes = 0;
    };
    static Usage UsageOf(SqliteConnection& db, Kind kind, const std::string& playerId);
};

} // namespace drift::server
