/*
 * Computes and changes players' currency balances, where a recharging currency grows with time
 * without being written. A stored balance and its anchor are loaded, advanced to the given time in
 * whole recharge steps, and then either described for an answer or stored again with a change.
 * Changes also go to the currency log, and the daily limit of client grants is summed from it, so
 * the log takes part in the rules. The methods open no transaction: when others may write the same
 * balance between the load and the store, the caller has to provide one.
 */
#include "server/Wallet.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "server/ApiError.h"
#include "server/WireTime.h"

namespace drift::server {

namespace {
constexpr int64_t kDayMs = 24LL * 3600 * 1000;
// Limits instead of letting the cast wrap: 3000000000 becomes 2147483647.
int32_t ClampInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
// Reads by position, so it must follow the column order of kSelectCurrency.
CurrencyDefinition ReadDefinition(const SqliteQuery& q) {
    return CurrencyDefinition{q.Text(0), q.Text(1), q.Int(2), q.Int(3), q.Int(4)};
}
const char* kSelectCurrency = "SELECT code, display_name, initial, recharge_rate, recharge_max FROM currencies";
} // namespace

int64_t CurrencyDefinition::RechargeIntervalMs() const {
    if (!Recharges()) return 0;
    // Rounded up, so a unit never comes sooner than the rate allows: 7 a day give (86400000 + 6) /
    // 7 = 12342858 ms. The result is at least 1 because Recharged divides by it.
    return std::max<int64_t>(1, (kDayMs + rechargeRate - 1) / rechargeRate);
}

std::vector<CurrencyDefinition> Wallet::Definitions(SqliteConnection& db) {
    std::vector<CurrencyDefinition> out;
    // This order carries through Balances into the JSON maps, which keep insertion order.
    auto q = db.Query(std::string(kSelectCurrency) + " ORDER BY position");
    while (q.Next()) out.push_back(ReadDefinition(q));
    return out;
}

std::optional<CurrencyDefinition> Wallet::Definition(SqliteConnection& db, const std::string& code) {
    auto q = db.Query(std::string(kSelectCurrency) + " WHERE code = ?", code);
    if (!q.Next()) return std::nullopt;
    return ReadDefinition(q);
}

CurrencyDefinition Wallet::RequireDefinition(SqliteConnection& db, const std::string& code) {
    auto def = Definition(db, code);
    if (!def) {
        ApiError error(ErrorCode::InvalidVirtualCurrency, "Invalid virtual currency: " + code);
        error.Detail("VirtualCurrency", "The title has no virtual currency " + code + ".");
        throw error;
    }
    return *def;
}

// Advances a balance to `now` in memory only. With a maximum of 10, an interval of 1000 ms,
// balance 3 and anchor 0, a call at 2500 makes 2 steps and answers balance 5 with anchor 2000. The
// anchor moves by whole steps rather than to `now`, so the remaining 500 ms count toward the next
// unit.
Wallet::Stored Wallet::Recharged(const CurrencyDefinition& def, Stored stored, int64_t now) {
    if (!def.Recharges()) return stored;
    // A balance above the maximum is kept, not cut down. Moving the anchor to now means that time
    // spent full earns nothing later.
    if (stored.balance >= def.rechargeMax) return Stored{stored.balance, now};
    int64_t interval = def.RechargeIntervalMs();
    // A clock that was set back gives no steps instead of negative ones, which would take units
    // away.
    int64_t elapsed = std::max<int64_t>(0, now - stored.anchor);
    int64_t steps = elapsed / interval;
    int64_t balance = std::min(def.rechargeMax, stored.balance + steps);
    if (balance >= def.rechargeMax) return Stored{balance, now};
    return Stored{balance, stored.anchor + steps * interval};
}

Wallet::Balance Wallet::Describe(const CurrencyDefinition& def, Stored stored, int64_t now) {
    Stored current = Recharged(def, stored, now);
    Balance b;
    b.code = def.code;
    b.value = ClampInt32(current.balance);
    b.recharges = def.Recharges();
    if (b.recharges) {
        b.rechargeMax = ClampInt32(def.rechargeMax);
        if (current.balance >= def.rechargeMax) {
            b.nextRechargeMs = now;
            b.secondsToRecharge = 0;
        } else {
            b.nextRechargeMs = current.anchor + def.RechargeIntervalMs();
            // Rounded up to whole seconds, so 1 ms left answers 1 and 1500 ms answer 2; 0 is kept
            // for a full balance.
            b.secondsToRecharge = ClampInt32((b.nextRechargeMs - now + 999) / 1000);
        }
    }
    return b;
}

// Does not create a missing row, so that reading stays free of writes; Change and Set insert it.
Wallet::Stored Wallet::Load(SqliteConnection& db, const std::string& playerId, const CurrencyDefinition& def,
                            int64_t now) {
    auto q = db.Query("SELECT balance, anchor FROM balances WHERE player_id = ? AND code = ?", playerId, def.code);
    if (q.Next()) return Stored{q.Int(0), q.Int(1)};
    // A currency added to the title after this player was created starts at its initial deposit.
    return Stored{def.initial, now};
}

std::vector<Wallet::Balance> Wallet::Balances(SqliteConnection& db, const std::string& playerId, int64_t now) {
    std::vector<Balance> out;
    for (const auto& def : Definitions(db)) out.push_back(Describe(def, Load(db, playerId, def, now), now));
    return out;
}

Wallet::Balance Wallet::BalanceOf(SqliteConnection& db, const std::string& playerId, const std::string& code,
                                  int64_t now) {
    auto def = RequireDefinition(db, code);
    return Describe(def, Load(db, playerId, def, now), now);
}

int32_t Wallet::Change(SqliteConnection& db, const std::string& playerId, const std::string& code, int64_t delta,
                       int64_t now, const std::string& reason) {
    auto def = RequireDefinition(db, code);
    // The recharge is applied before the delta, so units earned since the last store can be spent
    // now and are saved together with their new anchor.
    Stored current = Recharged(def, Load(db, playerId, def, now), now);
    int64_t balance = current.balance + delta;
    // Checked before anything is written. Spending down to exactly 0 passes.
    if (balance < 0) {
        ApiError error(ErrorCode::InsufficientFunds, "Insufficient funds: " + code + " balance is " +
                                                         std::to_string(current.balance));
        throw error;
    }
    // The excess is dropped, and the log gets what was really added: 2147483640 plus 100 is stored
    // as 2147483647 and logged as 7.
    balance = std::min<int64_t>(balance, std::numeric_limits<int32_t>::max());
    // Spending from a full recharging balance starts the recharge clock now.
    int64_t anchor = current.anchor;
    if (def.Recharges() && current.balance >= def.rechargeMax) anchor = now;
    db.Run("INSERT INTO balances(player_id, code, balance, anchor) VALUES(?, ?, ?, ?) "
           "ON CONFLICT(player_id, code) DO UPDATE SET balance = excluded.balance, anchor = excluded.anchor",
           playerId, code, balance, anchor);
    // The difference is taken from the recharged balance, so units gained by recharge have no log
    // rows and the log does not sum up to the balance.
    Record(db, playerId, code, balance - current.balance, reason, now);
    return static_cast<int32_t>(balance);
}

void Wallet::Set(SqliteConnection& db, const std::string& playerId, const std::string& code, int64_t value,
                 int64_t now, const std::string& reason) {
    auto def = RequireDefinition(db, code);
    // The old balance is needed only for the logged difference; the new value does not depend on
    // it.
    Stored current = Recharged(def, Load(db, playerId, def, now), now);
    // Out-of-range values are moved to the nearest bound without an error, so -5 stores 0.
    value = std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max());
    db.Run("INSERT INTO balances(player_id, code, balance, anchor) VALUES(?, ?, ?, ?) "
           "ON CONFLICT(player_id, code) DO UPDATE SET balance = excluded.balance, anchor = excluded.anchor",
           playerId, code, value, now);
    Record(db, playerId, code, value - current.balance, reason, now);
}

void Wallet::Record(SqliteConnection& db, const std::string& playerId, const std::string& code, int64_t amount,
                    const std::string& reason, int64_t now) {
    // A change that moved nothing leaves no row, for example a grant to a balance already at the
    // 32-bit maximum.
    if (amount == 0) return;
    db.Run("INSERT INTO currency_log(player_id, code, amount, reason, time) VALUES(?, ?, ?, ?, ?)", playerId, code,
           amount, reason, now);
}

int32_t Wallet::ClientGrant(SqliteConnection& db, const std::string& playerId, const std::string& code, int64_t amount,
                            int64_t now, bool developerMode) {
    auto def = RequireDefinition(db, code);
    int64_t perCall = 0, perDay = 0;
    {
        // Runs before the developer branch, so that branch needs the row as well.
        auto q = db.Query("SELECT max_per_call, max_per_day FROM currency_grants WHERE code = ?", code);
        if (!q.Next())
            throw ApiError(ErrorCode::APINotEnabledForGameClientAccess,
                           "The client may not add " + code + "; it is granted by the service", 403);
        perCall = q.Int(0);
        perDay = q.Int(1);
    }
    if (developerMode) {
        // Never past the 32-bit balance the wire carries.
        int64_t balance = BalanceOf(db, playerId, code, now).value;
        if (balance + amount > INT32_MAX)
            throw ApiError(ErrorCode::OverLimit, "Cannot add " + std::to_string(amount) + " " + code +
                                                     ": the balance would pass " + std::to_string(INT32_MAX));
        // Logged with the same reason as a limited grant, so it uses up the day's allowance should
        // the limits apply again that day.
        return Change(db, playerId, code, amount, now, kClientGrantReason);
    }
    // Always throws, so each check below can rely on the earlier ones having passed.
    auto refuse = [&](const std::string& why) {
        ApiError error(ErrorCode::OverLimit, "Cannot add " + std::to_string(amount) + " " + code + ": " + why);
        error.Detail("Amount", why);
        throw error;
    };
    if (amount > perCall) refuse("at most " + std::to_string(perCall) + " in one call");
    // Midnight UTC of the current day: 90000000 (25 hours) gives 86400000. Adding a day and taking
    // the remainder again keeps the offset positive for times before 1970, where % is negative: -1
    // gives -86400000.
    int64_t dayStart = now - ((now % kDayMs) + kDayMs) % kDayMs;
    int64_t today = 0;
    {
        // Counts only rows with the client's reason, so spending does not give allowance back and
        // grants with other reasons do not use it up.
        auto q = db.Query("SELECT COALESCE(SUM(amount), 0) FROM currency_log "
                          "WHERE player_id = ? AND code = ? AND reason = ? AND time >= ?",
                          playerId, code, kClientGrantReason, dayStart);
        if (q.Next()) today = q.Int(0);
    }
    // With 100 a day and 80 added today, 20 more pass and 21 are refused.
    if (today + amount > perDay)
        refuse("at most " + std::to_string(perDay) + " a day, " + std::to_string(today) + " added today");
    if (def.Recharges()) {
        // Compared after recharging, so units gained since the last store count too. Change itself
        // has no such limit and may go past rechargeMax.
        Stored current = Recharged(def, Load(db, playerId, def, now), now);
        if (current.balance + amount > def.rechargeMax)
            refuse("the balance would pass its maximum of " + std::to_string(def.rechargeMax));
    }
    return Change(db, playerId, code, amount, now, kClientGrantReason);
}

std::vector<Wallet::LogEntry> Wallet::Log(SqliteConnection& db, const std::string& playerId) {
    std::vector<LogEntry> out;
    auto q = db.Query("SELECT code, amount, reason, time FROM currency_log WHERE player_id = ? ORDER BY id", playerId);
    while (q.Next()) out.push_back(LogEntry{q.Text(0), q.Int(1), q.Text(2), q.Int(3)});
    return out;
}

nlohmann::ordered_json Wallet::CurrencyMap(const std::vector<Balance>& balances) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& b : balances) out[b.code] = b.value;
    return out;
}

nlohmann::ordered_json Wallet::RechargeTimes(const std::vector<Balance>& balances) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& b : balances) {
        // Currencies without recharge get no entry at all, rather than one with zeros.
        if (!b.recharges) continue;
        out[b.code] = {{"RechargeMax", b.rechargeMax},
                       {"RechargeTime", FormatWireTime(b.nextRechargeMs)},
                       {"SecondsToRecharge", b.secondsToRecharge}};
    }
    return out;
}

} // namespace drift::server
