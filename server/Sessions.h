#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/SqliteConnection.h"

namespace drift::server {

// Signed-in sessions: a random 128-bit session ticket (header "X-Authorization") and an entity
// token (header "X-EntityToken") per login, both expiring after the session lifetime.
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
    static Session Create(SqliteConnection& db, const std::string& titleId, const std::string& playerId,
                          int64_t now, int64_t lifetimeMs);
    // Throws NotAuthenticated (missing), InvalidSessionTicket (unknown or expired).
    static Caller ByTicket(SqliteConnection& db, const std::string& ticket, int64_t now);
    // Throws EntityTokenMissing, EntityTokenInvalid, EntityTokenExpired.
    static Caller ByEntityToken(SqliteConnection& db, const std::string& token, int64_t now);
    static void DeleteExpired(SqliteConnection& db, int64_t now);
    // The title id a ticket or token was issued for ("" when it has none).
    static std::string TitleOf(const std::string& credential);
};

} // namespace drift::server
