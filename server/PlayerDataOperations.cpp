/*
 * Answers the client's reads and writes of per-player key-value data. Both read operations share
 * `Read`, which differs only by the kind of data, while `UpdateUserData` gathers all changes into
 * one list and hands it to `UserDataStore` in a single write. A "PlayerData" value first passes
 * through `KeepSeasonBestTier`, which compares it with the stored one. That comparison and the
 * write rely on running in the same write transaction, which the registration asks for.
 */
#include "server/PlayerDataOperations.h"

#include "server/ApiError.h"
#include "server/OperationTable.h"
#include "server/TitleRules.h"
#include "server/TitleStore.h"
#include "server/PlayerAccounts.h"
#include "server/UserDataStore.h"

namespace drift::server {

using Json = nlohmann::ordered_json;

void PlayerDataOperations::Register(OperationTable& table) {
    using Auth = OperationTable::Auth;
    table.Add("/Client/GetUserData", Auth::SessionTicket, false, GetUserData);
    table.Add("/Client/GetUserReadOnlyData", Auth::SessionTicket, false, GetUserReadOnlyData);
    table.Add("/Client/UpdateUserData", Auth::SessionTicket, true, UpdateUserData);
}

// The kind travels as an int because the header does not include the store's enum; callers must
// pass a valid `Kind` value.
Json PlayerDataOperations::Read(OperationContext& ctx, int kindValue) {
    auto kind = static_cast<UserDataStore::Kind>(kindValue);
    auto& r = ctx.request;
    auto keys = r.OptStringList("Keys", 100, UserDataStore::kMaxKeyLength);
    std::string playerId = ctx.playerId;
    // An absent or empty id means the caller. Another player's id must exist, or `Require` throws
    // before any data is read.
    if (auto other = r.OptString("PlayFabId", 100); other && !other->empty()) playerId = *other;
    bool own = playerId == ctx.playerId;
    if (!own) PlayerAccounts::Require(ctx.db, playerId);
    uint32_t version = UserDataStore::Version(ctx.db, kind, playerId);
    Json result;
    auto since = r.OptUInt32("IfChangedFromDataVersion");
    // A caller that is up to date gets an empty object and the current version: with version 7,
    // sending 7 or more returns no data, sending 6 returns the requested keys.
    if (since && version <= *since) result["Data"] = Json::object();
    else result["Data"] = UserDataStore::Read(ctx.db, kind, playerId, keys, !own);
    result["DataVersion"] = version;
    return result;
}

Json PlayerDataOperations::GetUserData(OperationContext& ctx) {
    return Read(ctx, static_cast<int>(UserDataStore::Kind::User));
}

Json PlayerDataOperations::GetUserReadOnlyData(OperationContext& ctx) {
    return Read(ctx, static_cast<int>(UserDataStore::Kind::ReadOnly));
}

Json PlayerDataOperations::UpdateUserData(OperationContext& ctx) {
    auto& r = ctx.request;
    // A change without a value marks a key for removal.
    std::vector<std::pair<std::string, std::optional<std::string>>> changes;
    if (const Json* data = r.OptObject("Data")) {
        for (auto it = data->begin(); it != data->end(); ++it) {
            // A JSON null in "Data" removes the key, just like naming it in "KeysToRemove". A
            // value that is neither null nor a string throws here, before the write, so none of
            // the request's changes are stored.
            if (it->is_null()) changes.emplace_back(it.key(), std::nullopt);
            else if (it->is_string() && it.key() == "PlayerData")
                changes.emplace_back(it.key(), KeepSeasonBestTier(ctx, it->get<std::string>()));
            else if (it->is_string()) changes.emplace_back(it.key(), it->get<std::string>());
            else throw InvalidField("Data", "The value of " + it.key() + " must be a string.");
        }
    }
    // Removals are appended after the "Data" changes, so a key named in both has its removal later
    // in the list.
    if (auto removes = r.OptStringList("KeysToRemove", UserDataStore::kMaxKeysPerWrite, UserDataStore::kMaxKeyLength))
        for (auto& key : *removes) changes.emplace_back(key, std::nullopt);
    std::string permission = r.OptString("Permission", 16).value_or("Private");
    auto rules = TitleRules::Load(ctx.db);
    uint32_t version = UserDataStore::Write(ctx.db, UserDataStore::Kind::User, ctx.playerId, changes, permission,
                                            ctx.now, UserDataStore::Caps{rules.userDataMaxKeys, rules.userDataMaxBytes});
    return Json{{"DataVersion", version}};
}

std::string PlayerDataOperations::KeepSeasonBestTier(OperationContext& ctx, std::string value) {
    // Each early return hands back the original text, so only a record whose tier is really raised
    // gets serialized again.
    Json incoming = Json::parse(value, nullptr, false);
    if (!incoming.is_object()) return value;
    auto season = incoming.find("seasonData");
    if (season == incoming.end() || !season->is_object()) return value;
    auto date = season->find("seasonDate");
    auto tier = season->find("maxTier");
    if (date == season->end() || tier == season->end() || !tier->is_number_integer()) return value;
    Json stored = UserDataStore::Read(ctx.db, UserDataStore::Kind::User, ctx.playerId,
                                      std::vector<std::string>{"PlayerData"}, false);
    auto entry = stored.find("PlayerData");
    if (entry == stored.end() || !entry->contains("Value") || !(*entry)["Value"].is_string()) return value;
    // The stored value is itself JSON text inside the "Value" field and needs a parse of its own;
    // if it is unreadable, the incoming record wins.
    Json before = Json::parse((*entry)["Value"].get<std::string>(), nullptr, false);
    if (!before.is_object() || !before.contains("seasonData") || !before["seasonData"].is_object()) return value;
    const Json& old = before["seasonData"];
    auto oldDate = old.find("seasonDate");
    auto oldTier = old.find("maxTier");
    if (oldDate == old.end() || oldTier == old.end() || !oldTier->is_number_integer()) return value;
    // Example: stored tier 7 and incoming 5 with equal dates saves 7; incoming 8 passes as sent,
    // and so does 5 under a different date, which lets a new season start lower.
    if (*oldDate != *date || oldTier->get<int64_t>() <= tier->get<int64_t>()) return value;
    (*season)["maxTier"] = *oldTier;
    return incoming.dump();
}

} // namespace drift::server
