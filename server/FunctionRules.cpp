/*
 * Helpers shared by the server functions: reading checked arguments, stored JSON values, claim
 * records and currency changes. Everything works through the CloudScriptContext, so data is tied
 * to the signed-in player and the service time. Bad arguments end in Refuse, whose
 * CloudScriptError abandons the function.
 */
#include "server/FunctionRules.h"

#include <algorithm>

#include "server/UserDataStore.h"
#include "server/Wallet.h"

namespace drift::server::functions {

void Refuse(const std::string& function, const std::string& why) { throw CloudScriptError(function + ": " + why); }

namespace {
const Json& Arg(CloudScriptContext& ctx, const std::string& function, const std::string& key) {
    const Json& argument = ctx.Argument();
    // Refuse throws, so the lookup below runs only for a key that exists; on a const Json a
    // missing key would be undefined behaviour.
    if (!argument.is_object() || !argument.contains(key)) Refuse(function, "the argument needs \"" + key + "\"");
    return argument[key];
}
} // namespace

std::string ArgText(CloudScriptContext& ctx, const std::string& function, const std::string& key) {
    const Json& value = Arg(ctx, function, key);
    if (!value.is_string()) Refuse(function, "\"" + key + "\" must be a text");
    return value.get<std::string>();
}

int64_t ArgInt(CloudScriptContext& ctx, const std::string& function, const std::string& key) {
    const Json& value = Arg(ctx, function, key);
    // A number written as 5.0 is a float in JSON and is refused.
    if (!value.is_number_integer()) Refuse(function, "\"" + key + "\" must be a whole number");
    return value.get<int64_t>();
}

bool ArgBool(CloudScriptContext& ctx, const std::string& function, const std::string& key, bool fallback) {
    const Json& argument = ctx.Argument();
    // Only a missing key gives the fallback; a present value of the wrong type, null included, is
    // refused.
    if (!argument.is_object() || !argument.contains(key)) return fallback;
    if (!argument[key].is_boolean()) Refuse(function, "\"" + key + "\" must be true or false");
    return argument[key].get<bool>();
}

// The reference points into the call's argument and is valid only as long as that lives.
const Json& ArgList(CloudScriptContext& ctx, const std::string& function, const std::string& key) {
    const Json& value = Arg(ctx, function, key);
    if (!value.is_array()) Refuse(function, "\"" + key + "\" must be a list");
    return value;
}

// None means the key is not stored; a null Json means its text does not parse, or is itself null.
std::optional<Json> ReadOnlyValue(CloudScriptContext& ctx, const std::string& key) {
    Json data = UserDataStore::Read(ctx.Db(), UserDataStore::Kind::ReadOnly, ctx.PlayerId(),
                                    std::vector<std::string>{key}, false);
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    Json value = Json::parse(it->at("Value").get<std::string>(), nullptr, false);
    return value.is_discarded() ? Json() : value;
}

void WriteReadOnly(CloudScriptContext& ctx, const std::string& key, const Json& value) {
    UserDataStore::Write(ctx.Db(), UserDataStore::Kind::ReadOnly, ctx.PlayerId(), {{key, value.dump()}}, "Private",
                         ctx.Now());
}

Json TitleDataValue(CloudScriptContext& ctx, const std::string& key) {
    auto q = ctx.Db().Query("SELECT value FROM title_data WHERE key = ?", key);
    // A missing key and unreadable text both give null here.
    if (!q.Next()) return Json();
    Json value = Json::parse(q.Text(0), nullptr, false);
    return value.is_discarded() ? Json() : value;
}

// The start time counts: claims at 100, 200 and 300 with since 200 give 2.
int64_t ClaimsSince(CloudScriptContext& ctx, const std::string& kind, const std::string& key, int64_t since) {
    auto q = ctx.Db().Query("SELECT COUNT(*) FROM function_claims WHERE player_id = ? AND kind = ? AND key = ? "
                            "AND time >= ?",
                            ctx.PlayerId(), kind, key, since);
    q.Next();
    return q.Int(0);
}

std::optional<int64_t> LastClaim(CloudScriptContext& ctx, const std::string& kind, const std::string& key) {
    auto q = ctx.Db().Query("SELECT MAX(time) FROM function_claims WHERE player_id = ? AND kind = ? AND key = ?",
                            ctx.PlayerId(), kind, key);
    // MAX over no rows still yields one row, holding NULL, which becomes none for a player without
    // claims.
    q.Next();
    return q.OptInt(0);
}

void AddClaim(CloudScriptContext& ctx, const std::string& kind, const std::string& key) {
    ctx.Db().Run("INSERT INTO function_claims(player_id, kind, key, time) VALUES(?, ?, ?, ?)", ctx.PlayerId(), kind,
                 key, ctx.Now());
}

Json BalanceResult(const std::string& code, int32_t balance) {
    return Json{{"VirtualCurrency", code}, {"Balance", balance}};
}

// The amount keeps its sign, so a negative one is a charge.
int32_t Grant(CloudScriptContext& ctx, const std::string& code, int64_t amount, const std::string& reason) {
    return Wallet::Change(ctx.Db(), ctx.PlayerId(), code, amount, ctx.Now(), reason);
}

} // namespace drift::server::functions
