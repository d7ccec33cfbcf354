/*
 * Issues and checks signed credentials. Create has Issue build a ticket and an entity token from
 * the same fields, and ByTicket and ByEntityToken both go through Find. Find tries the MAC first,
 * then the expiry, then loads the player's row; text that Verify does not accept is looked up in
 * the sessions table instead. The key and the time come from the caller, so a credential verifies
 * only under the key it was issued with.
 */
#include "server/Sessions.h"

#include <array>
#include <charconv>
#include <vector>

#include "platform/crypto/HexText.h"
#include "platform/crypto/HmacSha256.h"
#include "server/ApiError.h"
#include "server/RandomId.h"
#include "server/TitleStore.h"

namespace drift::server {

namespace {

// 16 bytes become 32 hex characters, the length Verify demands of the last field. Another size
// would make signed credentials already handed out fail.
constexpr size_t kMacBytes = 16;
constexpr const char* kTicketKind = "session-ticket";
constexpr const char* kEntityKind = "entity-token";

// The kind is part of the signed text, so a ticket shown as an entity token fails although both
// have the same fields.
std::string Mac(const std::string& key, const char* kind, std::string_view body) {
    std::string message = std::string(kind) + "|" + std::string(body);
    auto digest = HmacSha256::Compute(key, message);
    return HexText::Lower(std::span<const std::uint8_t>(digest.data(), kMacBytes));
}

std::string Issue(const std::string& key, const char* kind, const std::string& titleId, const std::string& playerId,
                  int64_t expires) {
    // A 64-bit value takes at most 16 hex digits and a sign, so to_chars cannot run out of room.
    char expiresHex[20];
    auto end = std::to_chars(expiresHex, expiresHex + sizeof(expiresHex), expires, 16).ptr;
    // Title "AB", player "12" and expiry 255 give "AB-12-ff-" and the nonce. Verify splits on
    // dashes, so neither id may contain one.
    std::string body = titleId + "-" + playerId + "-" + std::string(expiresHex, end) + "-" + RandomId::Hex(8);
    return body + "-" + Mac(key, kind, body);
}

struct Verified {
    bool wellFormed = false;   // five fields with a matching MAC
    std::string playerId;
    int64_t expires = 0;
};

// Checks the shape and the MAC; says nothing about expiry or the player.
Verified Verify(const std::string& key, const char* kind, const std::string& credential) {
    Verified out;
    std::vector<std::string_view> fields;
    std::string_view rest(credential);
    // Four dashes give four pushes here and the rest below, five fields. A fifth dash gives six,
    // which is refused, and the cap stops long input from growing the list.
    for (size_t dash; fields.size() < 5 && (dash = rest.find('-')) != std::string_view::npos;) {
        fields.push_back(rest.substr(0, dash));
        rest.remove_prefix(dash + 1);
    }
    fields.push_back(rest);
    if (fields.size() != 5 || fields[4].size() != kMacBytes * 2) return out;
    // Everything before the last dash, the same bytes that Issue signed.
    std::string_view body(credential.data(), credential.size() - fields[4].size() - 1);
    std::string expected = Mac(key, kind, body);
    // The length check above makes both sides 32 characters, so expected.size() fits both.
    if (!HmacSha256::Equal(reinterpret_cast<const std::uint8_t*>(expected.data()),
                           reinterpret_cast<const std::uint8_t*>(fields[4].data()), expected.size()))
        return out;
    int64_t expires = 0;
    // The whole field must be read as a number: "ffx" stops at the x and is refused.
    auto [ptr, ec] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), expires, 16);
    if (ec != std::errc() || ptr != fields[2].data() + fields[2].size()) return out;
    out.wellFormed = true;
    out.playerId = std::string(fields[1]);
    out.expires = expires;
    return out;
}

std::optional<Sessions::Caller> PlayerCaller(SqliteConnection& db, const std::string& playerId) {
    auto q = db.Query("SELECT id, title_player_id, banned, display_name FROM players WHERE id = ?", playerId);
    if (!q.Next()) return std::nullopt;
    return Sessions::Caller{q.Text(0), q.Text(1), q.Int(2) != 0, q.OptText(3)};
}

// Sessions stored by older versions of the service (random tickets with a row each).
const char* kStoredByTicket =
    "SELECT s.expires, p.id, p.title_player_id, p.banned, p.display_name FROM sessions s "
    "JOIN players p ON p.id = s.player_id WHERE s.ticket = ?";
// Find reads columns by position, so both statements must keep the same column order.
const char* kStoredByEntity =
    "SELECT s.expires, p.id, p.title_player_id, p.banned, p.display_name FROM sessions s "
    "JOIN players p ON p.id = s.player_id WHERE s.entity_token = ?";

struct Lookup {
    enum class Outcome { Invalid, Expired, Found } outcome = Outcome::Invalid;
    Sessions::Caller caller;
};

Lookup Find(SqliteConnection& db, const std::string& key, const char* kind, const char* storedSql,
            const std::string& credential, int64_t now) {
    Lookup out;
    Verified v = Verify(key, kind, credential);
    if (v.wellFormed) {
        // A credential is already expired in the millisecond equal to its expiry, the same limit
        // as for stored rows and in DeleteExpired.
        if (v.expires <= now) {
            out.outcome = Lookup::Outcome::Expired;
            return out;
        }
        auto caller = PlayerCaller(db, v.playerId);
        // A good MAC for a player without a row stays Invalid, with no second try in the sessions
        // table.
        if (!caller) return out;
        out.outcome = Lookup::Outcome::Found;
        out.caller = std::move(*caller);
        return out;
    }
    // Reached by any text Verify refused, including an altered signed credential, which ends as
    // Invalid when no row matches.
    auto q = db.Query(storedSql, credential);
    if (!q.Next()) return out;
    if (q.Int(0) <= now) {
        out.outcome = Lookup::Outcome::Expired;
        return out;
    }
    out.outcome = Lookup::Outcome::Found;
    out.caller = Sessions::Caller{q.Text(1), q.Text(2), q.Int(3) != 0, q.OptText(4)};
    return out;
}

} // namespace

Sessions::Session Sessions::Create(const std::string& key, const std::string& titleId, const std::string& playerId,
                                   int64_t now, int64_t lifetimeMs) {
    Session s;
    s.expires = now + lifetimeMs;
    s.ticket = Issue(key, kTicketKind, titleId, playerId, s.expires);
    s.entityToken = Issue(key, kEntityKind, titleId, playerId, s.expires);
    return s;
}

// A banned player is not refused here; the flag is returned for the caller to act on.
Sessions::Caller Sessions::ByTicket(SqliteConnection& db, const std::string& key, const std::string& ticket,
                                    int64_t now) {
    if (ticket.empty())
        throw ApiError(ErrorCode::NotAuthenticated, "This API method does not allow anonymous callers.", 401);
    auto found = Find(db, key, kTicketKind, kStoredByTicket, ticket, now);
    if (found.outcome == Lookup::Outcome::Expired)
        throw ApiError(ErrorCode::InvalidSessionTicket, "The session ticket has expired", 401);
    if (found.outcome != Lookup::Outcome::Found)
        throw ApiError(ErrorCode::InvalidSessionTicket, "Invalid session ticket", 401);
    return found.caller;
}

// Works as ByTicket does, but expiry has its own error code, so a client can tell it from a bad
// token.
Sessions::Caller Sessions::ByEntityToken(SqliteConnection& db, const std::string& key, const std::string& token,
                                         int64_t now) {
    if (token.empty()) throw ApiError(ErrorCode::EntityTokenMissing, "An entity token is required", 401);
    auto found = Find(db, key, kEntityKind, kStoredByEntity, token, now);
    if (found.outcome == Lookup::Outcome::Expired)
        throw ApiError(ErrorCode::EntityTokenExpired, "The entity token has expired", 401);
    if (found.outcome != Lookup::Outcome::Found)
        throw ApiError(ErrorCode::EntityTokenInvalid, "Invalid entity token", 401);
    return found.caller;
}

// Signed credentials have no row here, so this never ends one of them.
void Sessions::DeleteExpired(SqliteConnection& db, int64_t now) {
    db.Run("DELETE FROM sessions WHERE expires <= ?", now);
}

// Reads the text without checking the MAC, so the title is only a claim until ByTicket or
// ByEntityToken accepts the credential.
std::string Sessions::TitleOf(const std::string& credential) {
    auto dash = credential.find('-');
    return dash == std::string::npos ? std::string() : credential.substr(0, dash);
}

// A stored key is always reused, because a new one would make each signed credential issued before
// fail its MAC check.
std::string Sessions::LoadOrCreateKey(SqliteConnection& db) {
    if (auto stored = TitleStore::Meta(db, "ticket_key")) return *stored;
    std::string key = RandomId::Hex(32);
    TitleStore::SetMeta(db, "ticket_key", key);
    return key;
}

} // namespace drift::server
