#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/SqliteQuery.h"

struct sqlite3;
struct sqlite3_stmt;

namespace drift::server {

// A failed SQLite call: the message (SQLite's own text, for the service's log, never for a
// client) and the extended result code.
class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const std::string& message, int code = 1) : std::runtime_error(message), code(code) {}

    // The storage could not do it now (busy, locked, full, read-only, I/O failure): worth a retry.
    bool IsStorageFault() const;
    // The file is damaged or not a database.
    bool IsCorruption() const;

    int code;
};

struct SqliteOpenOptions {
    std::string vfs;               // "" for SQLite's default (tests inject storage faults through their own)
    int busyTimeoutMs = 1000;      // a busy database is waited for at most this long
    bool readOnly = false;         // open without writing anything (the start-up check)
};

// One SQLite connection (WAL mode, a short busy time-out, no automatic checkpoints: the service
// checkpoints outside the request path) with a cache of prepared statements. Every
// statement that carries a value goes through Query() with bound parameters; Exec() is only for
// fixed text (schema, pragmas, transaction control).
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path, const SqliteOpenOptions& options = {});
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void Exec(const char* fixedSql);

    template <class... Args> SqliteQuery Query(std::string_view sql, const Args&... args) {
        SqliteQuery query(Prepare(sql));
        (query.Bind(args), ...);
        return query;
    }
    // Runs a statement without rows; answers the number of rows changed.
    template <class... Args> int Run(std::string_view sql, const Args&... args) {
        Query(sql, args...).Run();
        return Changes();
    }

    int Changes() const;
    sqlite3* Handle() const { return db; }
    // True when SQLite opened the file read-only (a file the process may not write).
    bool IsReadOnly() const;
    bool InTransaction() const;

    // SQLite's quick check of a database file, opened read-only so nothing is rewritten. Answers
    // "" when the file is sound (or does not exist yet), otherwise the cause in a few words.
    static std::string QuickCheck(const std::string& path, const std::string& vfs = {});

private:
    sqlite3_stmt* Prepare(std::string_view sql);

    sqlite3* db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
};

} // namespace drift::server
