/*
 * Collects login times in memory under a mutex and writes them to the players table in batches.
 * Record merges a player's logins into one entry, and Flush takes the whole map, writes it in one
 * transaction and merges it back if that fails.
 */
#include "server/LoginRecorder.h"

#include "server/SqliteTransaction.h"

namespace drift::server {

std::optional<int64_t> LoginRecorder::Record(const std::string& playerId, std::optional<int64_t> stored,
                                             int64_t now) {
    std::lock_guard lock(mutex);
    auto it = pending.find(playerId);
    if (it != pending.end()) {
        std::optional<int64_t> previous = it->second.last;
        // With 500 stored, logins at 900 and 950 answer 500 and then 900, leaving first 900 and
        // last 950. The maximum keeps a late-arriving older time from moving last backwards.
        it->second.last = std::max(it->second.last, now);
        return previous;
    }
    // Past the bound (storage failing for a long time) the newest logins are not recorded.
    if (pending.size() < kMaxPending) pending.emplace(playerId, Times{now, now});
    return stored;
}

void LoginRecorder::Flush(SqliteConnection& db) {
    std::unordered_map<std::string, Times> batch;
    {
        std::lock_guard lock(mutex);
        if (pending.empty()) return;
        // Swapping under the lock and writing after it lets Record go on during the database work.
        batch.swap(pending);
    }
    try {
        SqliteTransaction tx(db, SqliteTransaction::Kind::Write);
        // COALESCE is needed because SQLite's two-argument MAX is NULL when either argument is. A
        // first_login already set is kept.
        for (const auto& [player, times] : batch)
            db.Run("UPDATE players SET last_login = MAX(COALESCE(last_login, 0), ?), "
                   "first_login = COALESCE(first_login, ?) WHERE id = ?",
                   times.last, times.first, player);
        tx.Commit();
    } catch (...) {
        std::lock_guard lock(mutex);
        for (auto& [player, times] : batch) {
            // A player may have logged in again during the failed write. A batch entry of 900 to
            // 950 and a new one at 1000 merge to 900 to 1000.
            auto [it, added] = pending.emplace(player, times);
            if (!added) {
                it->second.first = std::min(it->second.first, times.first);
                it->second.last = std::max(it->second.last, times.last);
            }
        }
        throw;
    }
}

size_t LoginRecorder::Pending() const {
    std::lock_guard lock(mutex);
    return pending.size();
}

} // namespace drift::server
