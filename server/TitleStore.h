#pragma once
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "server/ConnectionPool.h"
#include "server/GroupCommit.h"
#include "server/LoginRecorder.h"

namespace drift::server {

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
    std::timed_mutex& WriteMutex() { return writeMutex; }
    // The write lock, waited for at most `wait`; throws a busy SqliteError after that.
    std::unique_lock<std::timed_mutex> LockWrites(std::chrono::milliseconds wait = std::chrono::milliseconds(1000));

    // Small key-value settings of the title ("maintenance", "seeded", ...).
    static std::optional<std::string> Meta(SqliteConnection& db, const std::string& key);
    static void SetMeta(SqliteConnection& db, const std::string& key, const std::string& value);
    // Next value of a persistent counter (used to keep leaderboard ties in arrival order).
    static int64_t NextSequence(SqliteConnection& db, const std::string& name);

    static void CreateSchema(SqliteConnection& db);

private:
    std::string titleId;
    ConnectionPool pool;
    std::timed_mutex writeMutex;
    std::string ticketKey;
    std::string startWarning;
    LoginRecorder logins;
    GroupCommit registrations{*this};
};

} // namespace drift::server
