/*
 * Turns stored player rows into the JSON records sent to clients, leaving out whatever the viewer
 * may not see. `AccountInfo` is gated by one own-view flag, which the caller must decide.
 * `Profile` tests each optional field against both the request's constraints and the title's
 * rules, and works out ownership itself from the viewer id. Optional values that are not set are
 * omitted instead of sent as null.
 */
#include "server/PlayerProfiles.h"

#include "server/Leaderboards.h"
#include "server/PlayerAccounts.h"
#include "server/WireTime.h"

namespace drift::server {

PlayerProfiles::Json PlayerProfiles::TitlePlayerEntity(const std::string& titlePlayerId) {
    return Json{{"Id", titlePlayerId}, {"Type", "title_player_account"}, {"TypeString", "title_player_account"}};
}

PlayerProfiles::Json PlayerProfiles::AccountInfo(SqliteConnection& db, const PlayerRecord& player, bool ownView) {
    Json info;
    info["PlayFabId"] = player.id;
    info["Created"] = FormatWireTime(player.created);
    // Sign-in ids are looked up only for the owner, and only for links that exist.
    if (ownView) {
        if (auto id = PlayerAccounts::LinkOf(db, player.id, PlayerAccounts::kCustomId))
            info["CustomIdInfo"] = {{"CustomId", *id}};
        if (auto id = PlayerAccounts::LinkOf(db, player.id, PlayerAccounts::kGoogle))
            info["GoogleInfo"] = {{"GoogleId", *id}};
        if (auto id = PlayerAccounts::LinkOf(db, player.id, PlayerAccounts::kGameCenter))
            info["GameCenterInfo"] = {{"GameCenterId", *id}};
        info["PrivateInfo"] = Json::object();
    }
    Json title;
    title["Created"] = FormatWireTime(player.created);
    if (player.displayName) title["DisplayName"] = *player.displayName;
    if (player.firstLogin) title["FirstLogin"] = FormatWireTime(*player.firstLogin);
    if (player.lastLogin) title["LastLogin"] = FormatWireTime(*player.lastLogin);
    title["isBanned"] = player.banned;
    title["Origination"] = player.origination;
    title["TitlePlayerAccount"] = TitlePlayerEntity(player.titlePlayerId);
    info["TitleInfo"] = title;
    return info;
}

// Returns string literals, so the pointer stays valid. A kind outside these three, such as
// "AndroidDevice", gives "Unknown".
const char* PlayerProfiles::IdentityProvider(const std::string& kind) {
    if (kind == PlayerAccounts::kCustomId) return "Custom";
    if (kind == PlayerAccounts::kGoogle) return "GooglePlay";
    if (kind == PlayerAccounts::kGameCenter) return "GameCenter";
    return "Unknown";
}

PlayerProfiles::Json PlayerProfiles::Profile(SqliteConnection& db, const std::string& titleId,
                                             const PlayerRecord& player, const ProfileView& view) {
    const Json* constraints = view.constraints;
    // A flag counts only when the title allows it and the request sets it to the boolean true.
    // Missing, false or non-boolean values, such as 1 or "true", hide the field, and so do
    // constraints that are null or not an object.
    auto Shows = [&](const char* flag) {
        if (!constraints || !constraints->is_object() || !view.rules.Allows(flag)) return false;
        auto it = constraints->find(flag);
        return it != constraints->end() && it->is_boolean() && it->get<bool>();
    };
    // An empty viewer id never counts as the owner, so a caller that leaves it unset gets no
    // sign-in ids.
    bool own = !view.viewerId.empty() && view.viewerId == player.id;
    Json profile;
    profile["PlayerId"] = player.id;
    profile["TitleId"] = titleId;
    if (Shows("ShowDisplayName") && player.displayName) profile["DisplayName"] = *player.displayName;
    if (Shows("ShowCreated")) profile["Created"] = FormatWireTime(player.created);
    if (Shows("ShowLastLogin") && player.lastLogin)
        profile["LastLogin"] = FormatWireTime(*player.lastLogin);
    if (Shows("ShowOrigination")) profile["Origination"] = IdentityProvider(player.origination);
    if (Shows("ShowTags")) {
        Json tags = Json::array();
        for (const auto& tag : PlayerAccounts::Tags(db, player.id)) tags.push_back({{"TagValue", tag}});
        profile["Tags"] = tags;
    }
    // Every link of the player is listed with its platform, whoever asks; ownership only decides
    // whether the id is added.
    if (Shows("ShowLinkedAccounts")) {
        Json linked = Json::array();
        auto q = db.Query("SELECT kind, external_id FROM links WHERE player_id = ? ORDER BY kind", player.id);
        while (q.Next()) {
            // A sign-in id is the credential of its provider: only its owner sees it.
            Json account{{"Platform", IdentityProvider(q.Text(0))}};
            if (own) account["PlatformUserId"] = q.Text(1);
            linked.push_back(std::move(account));
        }
        profile["LinkedAccounts"] = linked;
    }
    // Statistics are renamed from the leaderboard's fields to the profile's, and the version is
    // always reported as 0.
    if (Shows("ShowStatistics")) {
        Json stats = Json::array();
        for (const auto& s : Leaderboards::PlayerStatistics(db, player.id, std::nullopt))
            stats.push_back({{"Name", s["StatisticName"]}, {"Value", s["Value"]}, {"Version", 0}});
        profile["Statistics"] = stats;
    }
    // The ban is a plain flag with no end time, so a banned player is shown a fixed date in the
    // far future; for others the field is absent even when requested.
    if (Shows("ShowBannedUntil") && player.banned) profile["BannedUntil"] = "9999-12-31T23:59:59.000Z";
    return profile;
}

} // namespace drift::server
