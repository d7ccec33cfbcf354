#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/SqliteConnection.h"

namespace drift::server {

// One row of the players table.
struct PlayerRecord {
    std::string id;
    std::string titlePlayerId;
    int64_t created = 0;
    std::optional<int64_t> firstLogin;
    std::optional<int64_t> lastLogin;
    bool banned = false;
    std::optional<std::string> displayName;
    std::string origination;
    std::optional<std::string> language;
    int64_t profileVersion = 0;
    // A bot: one of the league's bots or an account the developer tools made (MarkBot).
    bool bot = false;
};

// Players, their sign-in links (custom id, Google, Game Center), the ban flag and the title's
// access gates (maintenance switch with its white list of display names).
class PlayerAccounts {
public:
    static constexpr const char* kCustomId = "CustomId";
    static constexpr const char* kGoogle = "Google";
    static constexpr const char* kGameCenter = "GameCenter";
    static constexpr const char* kAndroidDevice = "AndroidDevice";

    static std::optional<PlayerRecord> Find(SqliteConnection& db, const std::string& playerId);
    // Throws AccountNotFound.
    static PlayerRecord Require(SqliteConnection& db, const std::string& playerId);
    static std::optional<std::string> FindByLink(SqliteConnection& db, const std::string& kind,
                                                 const std::string& externalId);
    static std::optional<std::string> LinkOf(SqliteConnection& db, const std::string& playerId,
                                             const std::string& kind);
    static std::optional<std::string> FindByDisplayName(SqliteConnection& db, const std::string& name);

    // A new player with the title's starting balances.
    static PlayerRecord Create(SqliteConnection& db, const std::string& origination, int64_t now);
    static void Link(SqliteConnection& db, const std::string& playerId, const std::string& kind,
                     const std::string& externalId);
    static void Unlink(SqliteConnection& db, const std::string& playerId, const std::string& kind);
    static void MarkBot(SqliteConnection& db, const std::string& playerId);
    static void RecordLogin(SqliteConnection& db, const std::string& playerId, int64_t now);

    // Refuses a banned player (AccountBanned) and, while maintenance is on, every player whose
    // display name is not on the white list (NotAuthorizedByTitle).
    static void CheckAccess(SqliteConnection& db, bool banned, const std::optional<std::string>& displayName);
    static bool MaintenanceOn(SqliteConnection& db);
    // The one maintenance white list: title data "WiteList", its `whiteList` of full display
    // names ("Nick#KR"), the record the game reads too. An absent or unreadable record is empty.
    static constexpr const char* kWhiteListKey = "WiteList";
    static std::vector<std::string> WhiteList(SqliteConnection& db);
    static bool IsWhiteListed(SqliteConnection& db, const std::string& displayName);

    static std::vector<std::string> Tags(SqliteConnection& db, const std::string& playerId);
};

} // namespace drift::server
