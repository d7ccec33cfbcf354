#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/SqliteConnection.h"

namespace drift::server {

// The last-login times of one title, kept in memory and written a moment later in one
// transaction for many logins, so a login of an existing account needs no write of its own.
class LoginRecorder {
public:
    // Records a login at `now` and answers the previous one: the latest not yet written, else
    // `stored` (the database's value).
    std::optional<int64_t> Record(const std::string& playerId, std::optional<int64_t> stored, int64_t now);
    // Writes what is pending; the caller holds the title's write lock. On failure what was
    // pending stays for the next flush and the error is thrown on.
    void Flush(SqliteConnection& db);
    size_t Pending() const;

private:
    struct Times {
        int64_t first = 0;
        int64_t last = 0;
    };
    static constexpr size_t kMaxPending = 1'000'000;
    mutable std::mutex mutex;
    std::unordered_map<std::string, Times> pending;
};

} // namespace drift::server
