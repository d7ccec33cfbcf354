/*
 * Keeps text values per player in two tables of the same shape, chosen by kind, and raises a
 * version counter on the player's row with each write that has changes. A write goes through
 * validation, then the row changes, then the optional check of the totals before and after, then
 * the version bump. Each call runs on the caller's connection and opens no transaction, so undoing
 * a write that throws after its first statement is left to the caller's transaction. Reads build a
 * JSON object from the rows and can leave out records that are not public.
 */
#include "server/UserDataStore.h"

#include "server/ApiError.h"
#include "server/RequestReader.h"
#include "server/WireTime.h"

namespace drift::server {

namespace {
// The statements for one kind of data. Both instances below are initialized by position, so a new
// member needs its string at the same place in each.
struct Sql {
    const char* readAll;
    const char* readKey;
    const char* upsert;
    const char* remove;
    const char* version;
    const char* bump;
};
// The upsert replaces the permission along with the value, so rewriting a key also gives it the
// permission of the new request.
const Sql kUser{
    "SELECT key, value, permission, updated FROM user_data WHERE player_id = ? ORDER BY key",
    "SELECT key, value, permission, updated FROM user_data WHERE player_id = ? AND key = ?",
    "INSERT INTO user_data(player_id, key, value, permission, updated) VALUES(?, ?, ?, ?, ?) "
    "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, permission = excluded.permission, "
    "updated = excluded.updated",
    "DELETE FROM user_data WHERE player_id = ? AND key = ?",
    "SELECT data_version FROM players WHERE id = ?",
    "UPDATE players SET data_version = data_version + 1 WHERE id = ?",
};
const Sql kReadOnly{
    "SELECT key, value, permission, updated FROM readonly_data WHERE player_id = ? ORDER BY key",
    "SELECT key, value, permission, updated FROM readonly_data WHERE player_id = ? AND key = ?",
    "INSERT INTO readonly_data(player_id, key, value, permission, updated) VALUES(?, ?, ?, ?, ?) "
    "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, permission = excluded.permission, "
    "updated = excluded.updated",
    "DELETE FROM readonly_data WHERE player_id = ? AND key = ?",
    "SELECT readonly_version FROM players WHERE id = ?",
    "UPDATE players SET readonly_version = readonly_version + 1 WHERE id = ?",
};
const Sql& For(UserDataStore::Kind kind) { return kind == UserDataStore::Kind::User ? kUser : kReadOnly; }

// Reads columns by position, so readAll and readKey must both select key, value, permission and
// updated in this order. A hidden record is skipped silently: the reader cannot tell a private key
// from a missing one.
void AddRecord(UserDataStore::Json& out, const SqliteQuery& q, bool publicOnly) {
    std::string permission = q.Text(2);
    if (publicOnly && permission != "Public") return;
    out[q.Text(0)] = {{"Value", q.Text(1)}, {"LastUpdated", FormatWireTime(q.Int(3))}, {"Permission", permission}};
}
} // namespace

UserDataStore::Json UserDataStore::Read(SqliteConnection& db, Kind kind, const std::string& playerId,
                                        const std::optional<std::vector<std::string>>& keys, bool publicOnly) {
    const Sql& sql = For(kind);
    Json out = Json::object();
    // No list means every key; an empty list is something else and gives an empty object.
    if (!keys) {
        auto q = db.Query(sql.readAll, playerId);
        while (q.Next()) AddRecord(out, q, publicOnly);
        return out;
    }
    // Entries follow the order of the request, unknown keys are left out, and a repeated key fills
    // the same entry again.
    for (const auto& key : *keys) {
        auto q = db.Query(sql.readKey, playerId, key);
        if (q.Next()) AddRecord(out, q, publicOnly);
    }
    return out;
}

uint32_t UserDataStore::Version(SqliteConnection& db, Kind kind, const std::string& playerId) {
    auto q = db.Query(For(kind).version, playerId);
    // A player without a row answers version 0 instead of an error.
    return q.Next() ? static_cast<uint32_t>(q.Int(0)) : 0;
}

uint32_t UserDataStore::Write(SqliteConnection& db, Kind kind, const std::string& playerId,
                              const std::vector<std::pair<std::string, std::optional<std::string>>>& changes,
                              const std::string& permission, int64_t now, std::optional<Caps> caps) {
    if (changes.size() > kMaxKeysPerWrite)
        throw ApiError(ErrorCode::TooManyKeys, "At most " + std::to_string(kMaxKeysPerWrite) +
                                                   " keys can be changed in one request");
    if (permission != "Public" && permission != "Private")
        throw InvalidField("Permission", "The Permission field must be Public or Private.");
    // The whole list is checked before the first statement runs, so a bad key at its end cannot
    // leave earlier changes applied.
    for (const auto& [key, value] : changes) {
        if (key.empty() || !IsCleanText(key, kMaxKeyLength)) {
            ApiError error(ErrorCode::KeyLengthExceeded, "Invalid user data key");
            error.Detail("Data", "Keys must have 1 to " + std::to_string(kMaxKeyLength) +
                                     " characters without control characters.");
            throw error;
        }
        // Counts bytes, not characters; exactly 307200 bytes still pass. Removals carry no value
        // to check.
        if (value && value->size() > kMaxValueBytes)
            throw ApiError(ErrorCode::DataLengthExceeded, "The value of " + key + " is longer than " +
                                                              std::to_string(kMaxValueBytes) + " bytes");
    }
    if (changes.empty()) return Version(db, kind, playerId);
    const Sql& sql = For(kind);
    Usage before = caps ? UsageOf(db, kind, playerId) : Usage{};
    // Applied in list order, so the last change wins when a key appears twice.
    for (const auto& [key, value] : changes) {
        if (value) db.Run(sql.upsert, playerId, key, *value, permission, now);
        else db.Run(sql.remove, playerId, key);
    }
    // A refusal needs both conditions, so a player already above a cap can still shrink. With
    // maxKeys 10, going from 12 keys to 11 or staying at 12 passes, while 10 to 11 or 12 to 13 is
    // refused.
    if (caps) {
        Usage after = UsageOf(db, kind, playerId);
        if (after.keys > caps->maxKeys && after.keys > before.keys)
            throw ApiError(ErrorCode::TooManyKeys, "A player keeps at most " + std::to_string(caps->maxKeys) +
                                                       " user data keys");
        if (after.bytes > caps->maxBytes && after.bytes > before.bytes)
            throw ApiError(ErrorCode::TotalDataSizeExceeded, "A player keeps at most " +
                                                                 std::to_string(caps->maxBytes) +
                                                                 " bytes of user data (keys and values)");
    }
    // One step per call however many keys changed, and also when a removed key did not exist.
    db.Run(sql.bump, playerId);
    return Version(db, kind, playerId);
}

UserDataStore::Usage UserDataStore::UsageOf(SqliteConnection& db, Kind kind, const std::string& playerId) {
    // LENGTH counts characters for text, so the casts to BLOB are what make it count bytes.
    // COALESCE turns the NULL sum of a player without rows into 0.
    const char* sql = kind == Kind::User
                          ? "SELECT COUNT(*), COALESCE(SUM(LENGTH(CAST(key AS BLOB)) + LENGTH(CAST(value AS BLOB))), 0) "
                            "FROM user_data WHERE player_id = ?"
                          : "SELECT COUNT(*), COALESCE(SUM(LENGTH(CAST(key AS BLOB)) + LENGTH(CAST(value AS BLOB))), 0) "
                            "FROM readonly_data WHERE player_id = ?";
    auto q = db.Query(sql, playerId);
    // An aggregate without GROUP BY yields one row even when nothing matches.
    q.Next();
    return Usage{q.Int(0), q.Int(1)};
}

} // namespace drift::server
