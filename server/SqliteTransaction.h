#pragma once
#include <string>

#include "server/SqliteConnection.h"

namespace drift::server {

// A transaction that rolls back unless committed. Writing requests start it IMMEDIATE so the
// write lock is taken up front (no lock upgrade failures under concurrency).
class SqliteTransaction {
public:
    enum class Kind { Read, Write };
    SqliteTransaction(SqliteConnection& db, Kind kind);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void Commit();

private:
    SqliteConnection& db;
    bool open = true;
};

// A nested savepoint; rolled back (and released) unless released explicitly.
class SqliteSavepoint {
public:
    // `name` is fixed text from the code.
    explicit SqliteSavepoint(SqliteConnection& db, const char* name = "handler");
    ~SqliteSavepoint();
    void Release();
    void Rollback();

private:
    SqliteConnection& db;
    std::string name;
    bool open = true;
};

} // namespace drift::server
