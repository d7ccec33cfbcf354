#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/SqliteConnection.h"

namespace drift::server {

// Signed-in sessions. A session ticket (header "X-Authorization") and an entity token (header
// "X-EntityToken") are issued per login; the service checks both by itself, without a stored
// session row: "TITLE-PLAYER-EXPIRES-NONCE-MAC", where MAC is HMAC-SHA-256 (first 128 bits) of the
// other fields and the credential's kind under the title's secret key, which lives in the title's
// database (so tickets outlive a restart) and is never logged or sent. Ban, maintenance and the
// player's existence are checked on every request from the database.
class Sessions {
public:
    struct Session {
        std::string ticket;
        std::string entityToken;
        int64_t expires = 0;
    };
    struct Caller {
        std::string playerId;
        std::string titlePlayerId;
        bool banned = false;
        std::optional<std::string> displayName;
    };

    // Tickets start with the title id so a request finds its title's database.
    static Session Create(const std::string& key, const std::string& titleId, const std::string& playerId,
                          int64_t now, int64_t lifetimeMs);
    // Throws NotAuthenticated (missing), InvalidSessionTicket (forged, unknown or expired).
    static Caller ByTicket(SqliteConnection& db, const std::string& key, const std::string& ticket, int64_t now);
    // Throws EntityTokenMissing, EntityTokenInvalid, EntityTokenExpired.
    static Caller ByEntityToken(SqliteConnection& db, const std::string& key, const std::string& token, int64_t now);
    // Drops the stored sessions of older versions of the service once they expired.
    static void DeleteExpired(SqliteConnection& db, int64_t now);
    // The title id a ticket or token was issued for ("" when it has none).
    static std::string TitleOf(const std::string& credential);

    // The title's secret key from its database, made on first use (inside a write transaction).
    static std::string LoadOrCreateKey(SqliteConnection& db);
};

} // namespace drift::server
