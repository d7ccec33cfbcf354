#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/CloudScriptRegistry.h"

// What the game's server functions share: their arguments read strictly, refusals that name the
// rule, the player's read-only records, the per-player claims that make a grant once-only and
// the stored garage. Used only inside server/.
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

// The caller's stored garage (read-only "Garage", {"carList": [...]}).
class StoredGarage {
public:
    explicit StoredGarage(CloudScriptContext& ctx);
    // The car with that id, or null.
    Json* Find(const std::string& carId);
    // The car, entered at star 0 without parts when the garage does not hold it.
    Json& FindOrAdd(const std::string& carId);
    void Save();
    const Json& Record() const { return garage; }

private:
    CloudScriptContext& ctx;
    Json garage;
};

// The title's car tables (title data "CarStats", "CarSpec", "SpinData").
class CarTables {
public:
    explicit CarTables(CloudScriptContext& ctx);
    bool HasCar(const std::string& carId) const;
    // `Rt` of the car's row; 0 without a row.
    int64_t Rarity(const std::string& carId) const;
    // The part-level cap: the rarity's `maxLevel` (1 without a row) + max(0, 2 × star − 2).
    int64_t MaxLevel(const std::string& carId, int64_t star) const;
    // The gold price of a part level; 99999 without a row.
    int64_t UpgradePrice(int64_t level) const;
    // The parts and gold of the enhance row for `star` (by the car's rarity); 16 and 0 without.
    std::pair<int64_t, int64_t> EnhanceCost(const std::string& carId, int64_t star) const;
    // The parts of a loot-box quantity id, none for an unknown id.
    std::optional<int64_t> Quantity(int64_t quantityId) const;

private:
    Json carStats, carSpec, spinData;
};

} // namespace drift::server::functions
