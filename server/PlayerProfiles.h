#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"
#include "server/TitleRules.h"

namespace drift::server {

struct PlayerRecord;

// Who asks for profiles and which PlayerProfileViewConstraints flags: only the flags the title
// allows are answered, and another player's linked accounts never carry their sign-in ids.
struct ProfileView {
    const nlohmann::ordered_json* constraints = nullptr;   // null: id and title only
    std::string viewerId;
    TitleRules rules;
};

// Builds the platform's account-info and profile records of a player.
class PlayerProfiles {
public:
    using Json = nlohmann::ordered_json;

    // UserAccountInfo; linked identities only for the player's own view.
    static Json AccountInfo(SqliteConnection& db, const PlayerRecord& player, bool ownView);
    // PlayerProfileModel limited by the view's constraints and the title's allowed flags.
    static Json Profile(SqliteConnection& db, const std::string& titleId, const PlayerRecord& player,
                        const ProfileView& view);
    // The published LoginIdentityProvider value of a stored origination or link kind
    // ("CustomId" -> "Custom", "Google" -> "GooglePlay", "GameCenter" -> "GameCenter").
    static const char* IdentityProvider(const std::string& kind);
    // {"Id", "Type": "title_player_account", "TypeString"}
    static Json TitlePlayerEntity(const std::string& titlePlayerId);
};

} // namespace drift::server
