#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/CloudScriptRegistry.h"

// What the rules of the server functions share: their arguments read strictly, refusals that
// name the rule, the player's read-only records, title data, and the per-player claims that make
// a grant once-only or paced. Used only inside server/.
namespace drift::server::functions {

using Json = nlohmann::ordered_json;
constexpr int64_t kDayMs = 86400LL * 1000;

// A refused rule: the script error "<function>: <why>"; the call writes nothing.
[[noreturn]] void Refuse(const std::string& function, const std::string& why);

// Arguments; a missing or mistyped one is refused naming the key.
std::string ArgText(CloudScriptContext& ctx, const std::string& function, const std::string& key);
int64_t ArgInt(CloudScriptContext& ctx, const std::string& function, const std::string& key);
bool ArgBool(CloudScriptContext& ctx, const std::string& function, const std::string& key, bool fallback = false);
const Json& ArgList(CloudScriptContext& ctx, const std::string& function, const std::string& key);

// Read-only user data of the caller as JSON (none when absent; null when it is no JSON).
std::optional<Json> ReadOnlyValue(CloudScriptContext& ctx, const std::string& key);
void WriteReadOnly(CloudScriptContext& ctx, const std::string& key, const Json& value);
// A title data value as JSON (null when absent or no JSON).
Json TitleDataValue(CloudScriptContext& ctx, const std::string& key);

// Claims: one row per grant that a rule limits, by kind ("mission") and key ("3").
int64_t ClaimsSince(CloudScriptContext& ctx, const std::string& kind, const std::string& key, int64_t since);
std::optional<int64_t> LastClaim(CloudScriptContext& ctx, const std::string& kind, const std::string& key);
void AddClaim(CloudScriptContext& ctx, const std::string& kind, const std::string& key);
// Midnight (UTC) of the service day.
inline int64_t DayStart(int64_t now) { return now - now % kDayMs; }

// {"VirtualCurrency", "Balance"}, the balance record the client reads.
Json BalanceResult(const std::string& code, int32_t balance);
// Adds a currency amount; answers the new balance.
int32_t Grant(CloudScriptContext& ctx, const std::string& code, int64_t amount, const std::string& reason);

} // namespace drift::server::functions
