/*
 * Holds the request handlers that Register ties to their paths. Each handler reads its fields from
 * ctx.request, works on rows of ctx.playerId and returns the JSON answer, while refusals leave as
 * exceptions before anything is written. Friendship is stored as one row per direction, and the
 * handlers that change an existing row go through RequireFriend first.
 */
#include "server/SocialOperations.h"

#include <cctype>

#include "server/ApiError.h"
#include "server/OperationTable.h"
#include "server/TitleRules.h"
#include "server/TitleStore.h"
#include "server/PlayerAccounts.h"
#include "server/RandomId.h"

namespace drift::server {

using Json = nlohmann::ordered_json;

void SocialOperations::Register(OperationTable& table) {
    using Auth = OperationTable::Auth;
    table.Add("/Client/WritePlayerEvent", Auth::SessionTicket, true, WritePlayerEvent);
    table.Add("/Client/AddFriend", Auth::SessionTicket, true, AddFriend);
    table.Add("/Client/RemoveFriend", Auth::SessionTicket, true, RemoveFriend);
    table.Add("/Client/SetFriendTags", Auth::SessionTicket, true, SetFriendTags);
    table.Add("/Client/AndroidDevicePushNotificationRegistration", Auth::SessionTicket, true,
              AndroidDevicePushNotificationRegistration);
}

Json SocialOperations::WritePlayerEvent(OperationContext& ctx) {
    auto& r = ctx.request;
    std::string name = r.String("EventName", 64);
    // The cast matters because isalnum is undefined for negative char values, which bytes of
    // non-ASCII text can be.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            throw ApiError(ErrorCode::InvalidEventName, "Event names may hold only letters, digits and '_'");
    const Json* body = r.OptObject("Body");
    // The client's time is kept when given; ctx.now is stored beside it as the time of receipt
    // either way.
    int64_t timestamp = r.OptDateTime("Timestamp").value_or(ctx.now);
    // The limit applies to the body written out again without spaces, not to the text as sent:
    // {"a": 1} counts as the 7 bytes of {"a":1}. A body of exactly the cap passes.
    std::string text = body ? body->dump() : std::string("{}");
    int64_t cap = TitleRules::Load(ctx.db).eventMaxBodyBytes;
    if (static_cast<int64_t>(text.size()) > cap) {
        ApiError error(ErrorCode::DataLengthExceeded, "An event body holds at most " + std::to_string(cap) + " bytes");
        error.Detail("Body", "The body is " + std::to_string(text.size()) + " bytes as JSON text.");
        throw error;
    }
    std::string eventId = RandomId::Hex(16);
    ctx.db.Run("INSERT INTO player_events(event_id, player_id, name, timestamp, received, body) VALUES(?, ?, ?, ?, ?, ?)",
               eventId, ctx.playerId, name, timestamp, ctx.now, text);
    return Json{{"EventId", eventId}};
}

Json SocialOperations::AddFriend(OperationContext& ctx) {
    auto& r = ctx.request;
    auto byId = r.OptString("FriendPlayFabId", 100);
    auto byName = r.OptString("FriendTitleDisplayName", 64);
    auto byEmail = r.OptString("FriendEmail", 256);
    auto byUser = r.OptString("FriendUsername", 64);
    // An empty string counts as not given: an id with an empty name makes 1 and passes, an id with
    // a filled name makes 2 and is refused.
    int given = (byId && !byId->empty()) + (byName && !byName->empty()) + (byEmail && !byEmail->empty()) +
                (byUser && !byUser->empty());
    if (given != 1)
        throw ApiError(ErrorCode::InvalidParams, "Exactly one of FriendPlayFabId, FriendTitleDisplayName, "
                                                 "FriendEmail and FriendUsername must be given");
    std::optional<std::string> friendId;
    if (byId && !byId->empty()) {
        if (PlayerAccounts::Find(ctx.db, *byId)) friendId = *byId;
    } else if (byName && !byName->empty()) {
        friendId = PlayerAccounts::FindByDisplayName(ctx.db, *byName);
    }
    if (!friendId) throw ApiError(ErrorCode::AccountNotFound, "User not found");
    // Compared after the lookup, so a player who gives their own display name is caught as well as
    // one who gives their own id.
    if (*friendId == ctx.playerId) throw ApiError(ErrorCode::InvalidParams, "A player cannot befriend themselves");
    {
        // Checked ahead of the insert so that a repeat gets its own error code. The inner block
        // ends the query, which resets its statement before the insert runs.
        auto q = ctx.db.Query("SELECT 1 FROM friends WHERE player_id = ? AND friend_id = ?", ctx.playerId, *friendId);
        if (q.Next()) throw ApiError(ErrorCode::UsersAlreadyFriends, "The players are already friends");
    }
    // Only the caller's side is written; the other player's list stays as it was.
    ctx.db.Run("INSERT INTO friends(player_id, friend_id) VALUES(?, ?)", ctx.playerId, *friendId);
    return Json{{"Created", true}};
}

// Returns the id only when the caller has a row for it. Without this check, the delete or update
// that follows would match no row and still report success.
std::string SocialOperations::RequireFriend(OperationContext& ctx) {
    std::string friendId = ctx.request.String("FriendPlayFabId", 100);
    auto q = ctx.db.Query("SELECT 1 FROM friends WHERE player_id = ? AND friend_id = ?", ctx.playerId, friendId);
    if (!q.Next()) throw ApiError(ErrorCode::UserNotFriend, "That player is not a friend");
    return friendId;
}

Json SocialOperations::RemoveFriend(OperationContext& ctx) {
    std::string friendId = RequireFriend(ctx);
    ctx.db.Run("DELETE FROM friends WHERE player_id = ? AND friend_id = ?", ctx.playerId, friendId);
    return Json::object();
}

// The new list replaces the old one as a whole and is stored as JSON array text, such as
// ["a","b"].
Json SocialOperations::SetFriendTags(OperationContext& ctx) {
    auto tags = ctx.request.OptStringList("Tags", 50, 64);
    if (!tags) throw InvalidField("Tags", "The Tags field is required.");
    std::string friendId = RequireFriend(ctx);
    ctx.db.Run("UPDATE friends SET tags = ? WHERE player_id = ? AND friend_id = ?", Json(*tags).dump(), ctx.playerId,
               friendId);
    return Json::object();
}

Json SocialOperations::AndroidDevicePushNotificationRegistration(OperationContext& ctx) {
    auto& r = ctx.request;
    std::string token = r.String("DeviceToken", 4096);
    // The results of these two reads are dropped; neither value reaches the table.
    r.OptBool("SendPushNotificationConfirmation");
    r.OptString("ConfirmationMessage", 1024);
    // Each player has one row: a second registration overwrites the token and its time, so the
    // latest device wins.
    ctx.db.Run("INSERT INTO push_registrations(player_id, token, updated) VALUES(?, ?, ?) "
               "ON CONFLICT(player_id) DO UPDATE SET token = excluded.token, updated = excluded.updated",
               ctx.playerId, token, ctx.now);
    return Json::object();
}

} // namespace drift::server
