#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

// What a purchased instance cost (recorded on the instance).
struct ItemPrice {
    std::string currency;
    int64_t amount = 0;
};

// Item instances owned by players. Granting a bundle grants the bundle's own instance, each of
// its items (with the bundle as parent) and its virtual currencies.
class Inventory {
public:
    using Json = nlohmann::ordered_json;

    // The player's instances as the platform's ItemInstance records, oldest first.
    static Json Instances(SqliteConnection& db, const std::string& playerId);
    // Grants one catalog item; answers every instance created or changed. Throws ItemNotFound.
    static Json Grant(SqliteConnection& db, const std::string& playerId, const std::string& catalogVersion,
                      const std::string& itemId, int64_t now, const ItemPrice& price = ItemPrice(),
                      const std::string& annotation = {});
    // Uses up `count` uses of an instance; an instance left with no uses is removed.
    // Answers the remaining uses. Throws ItemNotFound / NoRemainingUses.
    static int32_t Consume(SqliteConnection& db, const std::string& playerId, const std::string& instanceId,
                           int32_t count);

private:
    static Json Grant(SqliteConnection& db, const std::string& playerId, const std::string& catalogVersion,
                      const std::string& itemId, int64_t now, const ItemPrice& price, const std::string& annotation,
                      const std::optional<std::string>& parent, int depth);
    static Json InstanceById(SqliteConnection& db, const std::string& instanceId);
};

} // namespace drift::server
