#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "server/ConnectionPool.h"
#include "server/GroupCommit.h"
#include "server/LoginRecorder.h"

namespace drift::server {

// A lock that waits at most a given time (TimedLockable), built on a mutex and a condition
// variable: std::timed_mutex waits through pthread_mutex_clocklock, which the thread sanitizer
// does not see, so every unlock would be reported.
class WaitLimitedLock {
public:
    void lock() {
        std::unique_lock guard(mutex);
        released.wait(guard, [&] { return !held; });
        held = true;
    }
    bool try_lock() {
        std::lock_guard guard(mutex);
        if (held) return false;
        held = true;
        return true;
    }
    template <class Rep, class Period> bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
        std::unique_lock guard(mutex);
        if (!released.wait_for(guard, wait, [&] { return !held; })) return false;
        held = true;
        return true;
    }
    void unlock() {
        {
            std::lock_guard guard(mutex);
            held = false;
        }
        released.notify_one();
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
};

// Everything one backend title keeps (the live and the development title each have one): its
// database file with the schema, the pool of connections to it, the secret key of its session
// tickets, the last-login times not yet written and the group commit of new accounts.
class TitleStore {
public:
    // Creates the schema and the ticket key when missing. A database the process cannot write
    // (a read-only file, a full disk) is still opened when it already has both: reads and logins
    // of existing accounts work, writes answer ServiceUnavailable.
    TitleStore(std::string titleId, const std::string& databasePath, size_t connections,
               const SqliteOpenOptions& options = {});

    const std::string& TitleId() const { return titleId; }
    // The development title (set once by the service before it serves): its own server
    // functions and looser rules for the developer tools.
    bool IsDevelopment() const { return development; }
    void MarkDevelopment() { development = true; }
    const std::string& DatabasePath() const { return pool.Path(); }
    ConnectionPool& Pool() { return pool; }
    // Never logged, never sent: the MAC key of the title's tickets.
    const std::string& TicketKey() const { return ticketKey; }
    LoginRecorder& Logins() { return logins; }
    GroupCommit& Registrations() { return registrations; }
    // Why the schema could not be brought up to date at start ("" when it was).
    const std::string& StartWarning() const { return startWarning; }
    // Writing requests of this process queue here before BEGIN IMMEDIATE, so they wait in
    // order instead of in SQLite's sleeping busy handler.
    WaitLimitedLock& WriteMutex() { return writeMutex; }
    // The write lock, waited for at most `wait`; throws a busy SqliteError after that.
    std::unique_lock<WaitLimitedLock> LockWrites(std::chrono::milliseconds wait = std::chrono::milliseconds(1000));

    // Small key-value settings of the title ("maintenance", "seeded", ...).
    static std::optional<std::string> Meta(SqliteConnection& db, const std::string& key);
    static void SetMeta(SqliteConnection& db, const std::string& key, const std::string& value);
    // Next value of a persistent counter (used to keep leaderboard ties in arrival order).
    static int64_t NextSequence(SqliteConnection& db, const std::string& name);

    static void CreateSchema(SqliteConnection& db);

private:
    std::string titleId;
    bool development = false;
    ConnectionPool pool;
    WaitLimitedLock writeMutex;
    std::string ticketKey;
    std::string startWarning;
    LoginRecorder logins;
    GroupCommit registrations{*this};
};

} // namespace drift::server
