/*
 * Runs each operator command on a connection taken from the title's pool and leaves the stored
 * data to static helpers, so the class itself holds just references to the title and the clock.
 * Commands that change a player check that the player exists inside the same write transaction as
 * the change, and they commit last, so a throw on the way never reaches the commit. Both white
 * list commands go through one helper, and the login tracker is written through the general
 * read-only data command.
 */
#include "server/AdminCommands.h"

#include <nlohmann/json.hpp>

#include "server/ApiError.h"
#include "server/PlayerAccounts.h"
#include "server/RequestReader.h"
#include "server/ServiceClock.h"
#include "server/SqliteTransaction.h"
#include "server/TitleStore.h"
#include "server/UserDataStore.h"
#include "server/Wallet.h"

namespace drift::server {

namespace {
void RequirePlayer(SqliteConnection& db, const std::string& playerId) { PlayerAccounts::Require(db, playerId); }
} // namespace

void AdminCommands::SetMaintenance(bool on) {
    auto db = title.Pool().Acquire();
    SqliteTransaction tx(*db, SqliteTransaction::Kind::Write);
    TitleStore::SetMeta(*db, "maintenance", on ? "1" : "0");
    tx.Commit();
}

bool AdminCommands::MaintenanceOn() {
    auto db = title.Pool().Acquire();
    return PlayerAccounts::MaintenanceOn(*db);
}

namespace {
// Rewrites the `whiteList` of title data "WiteList" (its other fields kept; made when absent).
void EditWhiteList(SqliteConnection& db, const std::string& displayName, bool add) {
    // The old record is read inside the same transaction that replaces it, which makes the edit
    // one read-modify-write step.
    SqliteTransaction tx(db, SqliteTransaction::Kind::Write);
    nlohmann::json record = nlohmann::json::object();
    {
        // The inner block ends the query's lifetime before the same row is written further down.
        auto q = db.Query("SELECT value FROM title_data WHERE key = ?", std::string(PlayerAccounts::kWhiteListKey));
        if (q.Next()) {
            // With exceptions turned off, malformed text parses to a discarded value, which is not
            // an object. A broken record is therefore replaced by a fresh one instead of making
            // the edit fail.
            nlohmann::json stored = nlohmann::json::parse(q.Text(0), nullptr, false);
            if (stored.is_object()) record = std::move(stored);
        }
    }
    if (!record.contains("mainTenance")) record["mainTenance"] = false;
    nlohmann::json list = nlohmann::json::array();
    // The name is dropped first and appended afterwards only when adding, so it is never listed
    // twice. From [A, B], adding A gives [B, A] and removing A gives [B].
    for (const std::string& name : PlayerAccounts::WhiteList(db))
        if (name != displayName) list.push_back(name);
    if (add) list.push_back(displayName);
    record["whiteList"] = std::move(list);
    db.Run("INSERT INTO title_data(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
           std::string(PlayerAccounts::kWhiteListKey), record.dump());
    tx.Commit();
}
} // namespace

void AdminCommands::AddToWhiteList(const std::string& displayName) {
    if (!IsCleanText(displayName, 64)) throw InvalidField("DisplayName", "Not a display name.");
    auto db = title.Pool().Acquire();
    EditWhiteList(*db, displayName, true);
}

void AdminCommands::RemoveFromWhiteList(const std::string& displayName) {
    auto db = title.Pool().Acquire();
    EditWhiteList(*db, displayName, false);
}

void AdminCommands::SetBanned(const std::string& playerId, bool banned) {
    auto db = title.Pool().Acquire();
    SqliteTransaction tx(*db, SqliteTransaction::Kind::Write);
    // Without this check an UPDATE for an unknown id would match no row and still look like a
    // success.
    RequirePlayer(*db, playerId);
    db->Run("UPDATE players SET banned = ? WHERE id = ?", banned, playerId);
    tx.Commit();
}

std::vector<Wallet::LogEntry> AdminCommands::CurrencyLog(const std::string& playerId) {
    auto db = title.Pool().Acquire();
    SqliteTransaction tx(*db, SqliteTransaction::Kind::Read);
    return Wallet::Log(*db, playerId);
}

void AdminCommands::SetCurrency(const std::string& playerId, const std::string& code, int64_t balance) {
    auto db = title.Pool().Acquire();
    SqliteTransaction tx(*db, SqliteTransaction::Kind::Write);
    RequirePlayer(*db, playerId);
    Wallet::Set(*db, playerId, code, balance, clock.NowMs());
    tx.Commit();
}

// Opens no transaction here, because SetReadOnlyData opens its own and SQLite does not nest BEGIN.
void AdminCommands::SetLoginTracker(const std::string& playerId, int32_t value) {
    SetReadOnlyData(playerId, "LoginTracker", nlohmann::ordered_json{{"loginTracker", value}}.dump());
}

void AdminCommands::AddProfileTag(const std::string& playerId, const std::string& tag) {
    if (!IsCleanText(tag, 256)) throw InvalidField("Tag", "Not a tag.");
    auto db = title.Pool().Acquire();
    SqliteTransaction tx(*db, SqliteTransaction::Kind::Write);
    RequirePlayer(*db, playerId);
    // OR IGNORE skips a row that would break a uniqueness constraint instead of raising an error.
    db->Run("INSERT OR IGNORE INTO player_tags(player_id, tag) VALUES(?, ?)", playerId, tag);
    tx.Commit();
}

void AdminCommands::SetReadOnlyData(const std::string& playerId, const std::string& key, const std::string& value,
                                    const std::string& permission) {
    auto db = title.Pool().Acquire();
    SqliteTransaction tx(*db, SqliteTransaction::Kind::Write);
    RequirePlayer(*db, playerId);
    UserDataStore::Write(*db, UserDataStore::Kind::ReadOnly, playerId, {{key, value}}, permission, clock.NowMs());
    tx.Commit();
}

// Tries the player id, then the custom id, then the display name, and the first match wins. A text
// that is one player's custom id and another's display name gives the first player.
std::optional<std::string> AdminCommands::FindPlayer(const std::string& text) {
    auto db = title.Pool().Acquire();
    if (PlayerAccounts::Find(*db, text)) return text;
    if (auto id = PlayerAccounts::FindByLink(*db, PlayerAccounts::kCustomId, text)) return id;
    return PlayerAccounts::FindByDisplayName(*db, text);
}

} // namespace drift::server
