#include "server/Sessions.h"

#include "server/ApiError.h"
#include "server/RandomId.h"

namespace drift::server {

Sessions::Session Sessions::Create(SqliteConnection& db, const std::string& titleId, const std::string& playerId,
                                   int64_t now, int64_t lifetimeMs) {
    Session s;
    s.ticket = titleId + "-" + RandomId::Secret128();
    s.entityToken = titleId + "-" + RandomId::Secret128();
    s.expires = now + lifetimeMs;
    db.Run("INSERT INTO sessions(ticket, entity_token, player_id, created, expires) VALUES(?, ?, ?, ?, ?)", s.ticket,
           s.entityToken, playerId, now, s.expires);
    return s;
}

namespace {
const char* kByTicket =
    "SELECT s.expires, p.id, p.title_player_id, p.banned, p.display_name FROM sessions s "
    "JOIN players p ON p.id = s.player_id WHERE s.ticket = ?";
const char* kByEntity =
    "SELECT s.expires, p.id, p.title_player_id, p.banned, p.display_name FROM sessions s "
    "JOIN players p ON p.id = s.player_id WHERE s.entity_token = ?";
} // namespace

Sessions::Caller Sessions::ByTicket(SqliteConnection& db, const std::string& ticket, int64_t now) {
    if (ticket.empty())
        throw ApiError(ErrorCode::NotAuthenticated, "This API method does not allow anonymous callers.", 401);
    auto q = db.Query(kByTicket, ticket);
    if (!q.Next()) throw ApiError(ErrorCode::InvalidSessionTicket, "Invalid session ticket", 401);
    if (q.Int(0) <= now) throw ApiError(ErrorCode::InvalidSessionTicket, "The session ticket has expired", 401);
    return Caller{q.Text(1), q.Text(2), q.Int(3) != 0, q.OptText(4)};
}

Sessions::Caller Sessions::ByEntityToken(SqliteConnection& db, const std::string& token, int64_t now) {
    if (token.empty()) throw ApiError(ErrorCode::EntityTokenMissing, "An entity token is required", 401);
    auto q = db.Query(kByEntity, token);
    if (!q.Next()) throw ApiError(ErrorCode::EntityTokenInvalid, "Invalid entity token", 401);
    if (q.Int(0) <= now) throw ApiError(ErrorCode::EntityTokenExpired, "The entity token has expired", 401);
    return Caller{q.Text(1), q.Text(2), q.Int(3) != 0, q.OptText(4)};
}

void Sessions::DeleteExpired(SqliteConnection& db, int64_t now) {
    db.Run("DELETE FROM sessions WHERE expires <= ?", now);
}

std::string Sessions::TitleOf(const std::string& credential) {
    auto dash = credential.find('-');
    return dash == std::string::npos ? std::string() : credential.substr(0, dash);
}

} // namespace drift::server
