#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

// The shop's one-time offers. A catalog bundle with shop custom data whose "category" is
// "Hotdeal" or "LimitedDeal" (or any text the game does not know, which the game also shows as
// a hot deal) sells once per player: a purchase after an earlier one of the same item is
// refused with OverLimit before anything is written.
class ShopDealRules {
public:
    using Json = nlohmann::ordered_json;

    // Whether the catalog item is a one-time deal by its custom data.
    static bool IsOneTimeDeal(const Json& catalogItem);
    // Throws OverLimit when `catalogItem` is a one-time deal the player has bought before.
    static void RefuseRepeatPurchase(SqliteConnection& db, const std::string& playerId, const Json& catalogItem);
};

} // namespace drift::server
