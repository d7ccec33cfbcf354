#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

// A virtual currency of the title; a positive recharge rate (units per day, as the platform
// configures it) refills the balance up to `rechargeMax`.
struct CurrencyDefinition {
    std::string code;
    std::string displayName;
    int64_t initial = 0;
    int64_t rechargeRate = 0;
    int64_t rechargeMax = 0;
    bool Recharges() const { return rechargeRate > 0 && rechargeMax > 0; }
    int64_t RechargeIntervalMs() const;
};

// Balances of players. Recharge is computed from the stored balance and the time of the last
// recharge step ("anchor") whenever a balance is read, so reads never write; a change stores the
// recharged balance with its new anchor.
class Wallet {
public:
    struct Balance {
        std::string code;
        int32_t value = 0;
        bool recharges = false;
        int32_t rechargeMax = 0;
        int64_t nextRechargeMs = 0;   // time of the next increment (now when full)
        int32_t secondsToRecharge = 0;
    };

    static std::vector<CurrencyDefinition> Definitions(SqliteConnection& db);
    static std::optional<CurrencyDefinition> Definition(SqliteConnection& db, const std::string& code);
    // Throws InvalidVirtualCurrency for a code the title does not have.
    static CurrencyDefinition RequireDefinition(SqliteConnection& db, const std::string& code);

    static std::vector<Balance> Balances(SqliteConnection& db, const std::string& playerId, int64_t now);
    static Balance BalanceOf(SqliteConnection& db, const std::string& playerId, const std::string& code, int64_t now);

    // Adds `delta` (negative to spend); a spend beyond the balance is refused with
    // InsufficientFunds and changes nothing. Answers the new balance (capped at the int32 range).
    // Every change is written to the currency log with its reason.
    static int32_t Change(SqliteConnection& db, const std::string& playerId, const std::string& code, int64_t delta,
                          int64_t now, const std::string& reason = "ServerFunction");
    static void Set(SqliteConnection& db, const std::string& playerId, const std::string& code, int64_t value,
                    int64_t now, const std::string& reason = "Operator");

    // What the client may add itself (AddUserVirtualCurrency) under the title's "ClientGrant" of
    // the code: within its per-call maximum, its total per UTC day (counted from the currency
    // log) and, for a recharging currency, its recharge maximum. Refuses anything else
    // (APINotEnabledForGameClientAccess, OverLimit) before anything is written. `developerMode`
    // (the service's own setting) lifts the three limits, never the "ClientGrant" itself.
    static int32_t ClientGrant(SqliteConnection& db, const std::string& playerId, const std::string& code,
                               int64_t amount, int64_t now, bool developerMode = false);
    static constexpr const char* kClientGrantReason = "AddUserVirtualCurrency";

    // One row of the currency log, oldest first.
    struct LogEntry {
        std::string code;
        int64_t amount = 0;
        std::string reason;
        int64_t time = 0;
    };
    static std::vector<LogEntry> Log(SqliteConnection& db, const std::string& playerId);

    // {"GC": 100, ...} and {"TK": {"RechargeMax", "RechargeTime", "SecondsToRecharge"}}.
    static nlohmann::ordered_json CurrencyMap(const std::vector<Balance>& balances);
    static nlohmann::ordered_json RechargeTimes(const std::vector<Balance>& balances);

private:
    struct Stored {
        int64_t balance = 0;
        int64_t anchor = 0;
    };
    static Stored Recharged(const CurrencyDefinition& def, Stored stored, int64_t now);
    static Balance Describe(const CurrencyDefinition& def, Stored stored, int64_t now);
    static Stored Load(SqliteConnection& db, const std::string& playerId, const CurrencyDefinition& def, int64_t now);
    static void Record(SqliteConnection& db, const std::string& playerId, const std::string& code, int64_t amount,
                       const std::string& reason, int64_t now);
};

} // namespace drift::server
