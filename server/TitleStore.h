#pragma once
#include <mutex>
#include <optional>
#include <string>

#include "server/ConnectionPool.h"

namespace drift::server {

// Everything one backend title keeps (the live and the development title each have one): its
// database file with the schema, and the pool of connections to it.
class TitleStore {
public:
    TitleStore(std::string titleId, const std::string& databasePath, size_t connections);

    const std::string& TitleId() const { return titleId; }
    ConnectionPool& Pool() { return pool; }
    // Writing requests of this process queue here before BEGIN IMMEDIATE, so they wait in
    // order instead of in SQLite's sleeping busy handler.
    std::mutex& WriteMutex() { return writeMutex; }

    // Small key-value settings of the title ("maintenance", "seeded", ...).
    static std::optional<std::string> Meta(SqliteConnection& db, const std::string& key);
    static void SetMeta(SqliteConnection& db, const std::string& key, const std::string& value);
    // Next value of a persistent counter (used to keep leaderboard ties in arrival order).
    static int64_t NextSequence(SqliteConnection& db, const std::string& name);

    static void CreateSchema(SqliteConnection& db);

private:
    std::string titleId;
    ConnectionPool pool;
    std::mutex writeMutex;
};

} // namespace drift::server
