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

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One SQLite connection (WAL mode, busy time-out) with a cache of prepared statements. Every
// statement that carries a value goes through Query() with bound parameters; Exec() is only for
// fixed text (schema, pragmas, transaction control).
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path);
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

private:
    sqlite3_stmt* Prepare(std::string_view sql);

    sqlite3* db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
};

} // namespace drift::server
