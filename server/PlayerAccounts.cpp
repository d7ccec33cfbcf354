/*
 * Reads and writes players, their sign-in links and tags over the caller's connection, and decides
 * whether a player may use the title. It keeps no state and opens no transaction, so a caller that
 * combines steps, such as `Create` followed by `Link`, gets them as one unit only inside its own
 * transaction. `CheckAccess` takes the ban flag and display name as arguments, so the player must
 * be loaded first, while the maintenance switch and white list are read from the database on each
 * check.
 */
#include "server/PlayerAccounts.h"

#include <nlohmann/json.hpp>

#include "server/ApiError.h"
#include "server/RandomId.h"
#include "server/TitleStore.h"

namespace drift::server {

namespace {
// `Find` reads these columns by position, so a change to their order or number must be matched by
// its indexes 0 to 10.
const char* kSelectPlayer =
    "SELECT id, title_player_id, created, first_login, last_login, banned, display_name, origination, "
    "language, profile_version, bot FROM players WHERE id = ?";
} // namespace

std::optional<PlayerRecord> PlayerAccounts::Find(SqliteConnection& db, const std::string& playerId) {
    auto q = db.Query(kSelectPlayer, playerId);
    if (!q.Next()) return std::nullopt;
    PlayerRecord p;
    p.id = q.Text(0);
    p.titlePlayerId = q.Text(1);
    p.created = q.Int(2);
    // First and last login, display name and language may be NULL in the row and stay empty in the
    // record, which keeps "never logged in" apart from a time of 0.
    p.firstLogin = q.OptInt(3);
    p.lastLogin = q.OptInt(4);
    p.banned = q.Int(5) != 0;
    p.displayName = q.OptText(6);
    p.origination = q.Text(7);
    p.language = q.OptText(8);
    p.profileVersion = q.Int(9);
    p.bot = q.Int(10) != 0;
    return p;
}

PlayerRecord PlayerAccounts::Require(SqliteConnection& db, const std::string& playerId) {
    auto p = Find(db, playerId);
    if (!p) throw ApiError(ErrorCode::AccountNotFound, "User not found");
    return *p;
}

std::optional<std::string> PlayerAccounts::FindByLink(SqliteConnection& db, const std::string& kind,
                                                      const std::string& externalId) {
    auto q = db.Query("SELECT player_id FROM links WHERE kind = ? AND external_id = ?", kind, externalId);
    if (!q.Next()) return std::nullopt;
    return q.Text(0);
}

std::optional<std::string> PlayerAccounts::LinkOf(SqliteConnection& db, const std::string& playerId,
                                                  const std::string& kind) {
    auto q = db.Query("SELECT external_id FROM links WHERE player_id = ? AND kind = ?", playerId, kind);
    if (!q.Next()) return std::nullopt;
    return q.Text(0);
}

std::optional<std::string> PlayerAccounts::FindByDisplayName(SqliteConnection& db, const std::string& name) {
    auto q = db.Query("SELECT id FROM players WHERE display_name = ?", name);
    if (!q.Next()) return std::nullopt;
    return q.Text(0);
}

PlayerRecord PlayerAccounts::Create(SqliteConnection& db, const std::string& origination, int64_t now) {
    PlayerRecord p;
    // 64 random bits: a collision is practically impossible, but a retry costs nothing.
    for (int attempt = 0;; ++attempt) {
        p.id = RandomId::Hex(8);
        p.titlePlayerId = RandomId::Hex(8);
        auto exists = db.Query("SELECT 1 FROM players WHERE id = ? OR title_player_id = ?", p.id, p.titlePlayerId);
        if (!exists.Next()) break;
        // The check comes after the query, so attempts 0 to 9 draw ten id pairs; if the tenth is
        // taken too, the call fails before anything is inserted.
        if (attempt > 8) throw ApiError(ErrorCode::InternalServerError, "Could not allocate a player id", 500);
    }
    p.created = now;
    p.origination = origination;
    db.Run("INSERT INTO players(id, title_player_id, created, origination) VALUES(?, ?, ?, ?)", p.id,
           p.titlePlayerId, now, origination);
    // One balance row for each row of `currencies`, starting at its `initial` amount with `now` as
    // the anchor. A currency added to that table later gets no row here for players who already
    // exist.
    db.Run("INSERT INTO balances(player_id, code, balance, anchor) "
           "SELECT ?, code, initial, ? FROM currencies",
           p.id, now);
    // The record is built by hand, not read back: fields other than the ids, creation time and
    // origination hold the struct's defaults.
    return p;
}

void PlayerAccounts::Link(SqliteConnection& db, const std::string& playerId, const std::string& kind,
                          const std::string& externalId) {
    db.Run("INSERT INTO links(kind, external_id, player_id) VALUES(?, ?, ?)", kind, externalId, playerId);
}

void PlayerAccounts::Unlink(SqliteConnection& db, const std::string& playerId, const std::string& kind) {
    db.Run("DELETE FROM links WHERE player_id = ? AND kind = ?", playerId, kind);
}

void PlayerAccounts::MarkBot(SqliteConnection& db, const std::string& playerId) {
    db.Run("UPDATE players SET bot = 1 WHERE id = ?", playerId);
}

void PlayerAccounts::RecordLogin(SqliteConnection& db, const std::string& playerId, int64_t now) {
    // COALESCE keeps the first login once it is set: logins at 100 and then 200 leave
    // `first_login` 100 and `last_login` 200.
    db.Run("UPDATE players SET last_login = ?, first_login = COALESCE(first_login, ?) WHERE id = ?", now, now,
           playerId);
}

bool PlayerAccounts::MaintenanceOn(SqliteConnection& db) {
    // Only the exact text "1" turns maintenance on; a missing entry or any other value leaves the
    // title open.
    return TitleStore::Meta(db, "maintenance").value_or("0") == "1";
}

std::vector<std::string> PlayerAccounts::WhiteList(SqliteConnection& db) {
    std::vector<std::string> out;
    auto q = db.Query("SELECT value FROM title_data WHERE key = ?", std::string(kWhiteListKey));
    if (!q.Next()) return out;
    // With exceptions turned off, malformed text parses to a discarded value that is not an
    // object, so a broken record gives an empty list instead of failing the request.
    nlohmann::json record = nlohmann::json::parse(q.Text(0), nullptr, false);
    if (!record.is_object()) return out;
    auto list = record.find("whiteList");
    if (list == record.end() || !list->is_array()) return out;
    for (const auto& name : *list)
        if (name.is_string()) out.push_back(name.get<std::string>());
    return out;
}

bool PlayerAccounts::IsWhiteListed(SqliteConnection& db, const std::string& displayName) {
    // An empty name never matches, even if the list holds an empty string. Other names must match
    // in full, including case.
    if (displayName.empty()) return false;
    for (const std::string& name : WhiteList(db))
        if (name == displayName) return true;
    return false;
}

void PlayerAccounts::CheckAccess(SqliteConnection& db, bool banned, const std::optional<std::string>& displayName) {
    // The ban is tested first, so a white-listed name does not let a banned player in. During
    // maintenance a player without a display name is refused as well.
    if (banned) throw ApiError(ErrorCode::AccountBanned, "The account making this request is currently banned");
    if (MaintenanceOn(db) && !(displayName && IsWhiteListed(db, *displayName)))
        throw ApiError(ErrorCode::NotAuthorizedByTitle, "The title is under maintenance", 403);
}

std::vector<std::string> PlayerAccounts::Tags(SqliteConnection& db, const std::string& playerId) {
    std::vector<std::string> out;
    auto q = db.Query("SELECT tag FROM player_tags WHERE player_id = ? ORDER BY rowid", playerId);
    while (q.Next()) out.push_back(q.Text(0));
    return out;
}

} // namespace drift::server
