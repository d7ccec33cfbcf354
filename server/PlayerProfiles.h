#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

struct PlayerRecord;

// Builds the platform's account-info and profile records of a player.
class PlayerProfiles {
public:
    using Json = nlohmann::ordered_json;

    // UserAccountInfo; linked identities only for the player's own view.
    static Json AccountInfo(SqliteConnection& db, const PlayerRecord& player, bool ownView);
    // PlayerProfileModel limited by PlayerProfileViewConstraints (null: id and title only).
    static Json Profile(SqliteConnection& db, const std::string& titleId, const PlayerRecord& player,
                        const Json* constraints);
    // {"Id", "Type": "title_player_account", "TypeString"}
    static Json TitlePlayerEntity(const std::string& titlePlayerId);
};

} // namespace drift::server
