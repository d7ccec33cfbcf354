/*
 * Wraps SQLite in a connection that prepares and caches statements and a query that binds, steps
 * and reads one of them. The connection owns the statements; a query only resets its own when it
 * ends, so queries must end before their connection does. Failures become SqliteError with
 * SQLite's code, which IsStorageFault and IsCorruption sort into groups.
 */
#include "server/SqliteConnection.h"

#include <filesystem>

#include <sqlite3.h>

namespace drift::server {

namespace {
// SQLite keeps only the latest error of a connection, so call this before any other call on it.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw SqliteError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"),
                      db ? sqlite3_extended_errcode(db) : SQLITE_MISUSE);
}
} // namespace

// The statement stays in the connection's cache. Resetting it ends its read and lets Prepare hand
// it out again, and clearing drops the old values.
SqliteQuery::~SqliteQuery() {
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

// Each Bind moves index on by one, so values must be bound in the order of the placeholders.
void SqliteQuery::Bind(std::nullptr_t) {
    if (sqlite3_bind_null(stmt, index++) != SQLITE_OK) Fail(sqlite3_db_handle(stmt), "bind");
}
void SqliteQuery::Bind(int64_t value) {
    if (sqlite3_bind_int64(stmt, index++, value) != SQLITE_OK) Fail(sqlite3_db_handle(stmt), "bind");
}
void SqliteQuery::Bind(double value) {
    if (sqlite3_bind_double(stmt, index++, value) != SQLITE_OK) Fail(sqlite3_db_handle(stmt), "bind");
}
void SqliteQuery::Bind(std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // first step.
    if (sqlite3_bind_text64(stmt, index++, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
        Fail(sqlite3_db_handle(stmt), "bind");
}

// Do not call again after false: SQLite would start the statement over.
bool SqliteQuery::Next() {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(sqlite3_db_handle(stmt), "step");
}

// Steps to the end and ignores rows, so a statement that returns some still finishes.
void SqliteQuery::Run() {
    while (Next()) {
    }
}

bool SqliteQuery::IsNull(int col) const { return sqlite3_column_type(stmt, col) == SQLITE_NULL; }
int64_t SqliteQuery::Int(int col) const { return sqlite3_column_int64(stmt, col); }
double SqliteQuery::Real(int col) const { return sqlite3_column_double(stmt, col); }
std::string SqliteQuery::Text(int col) const {
    // The text must be fetched before its length, as this call may convert the value. NULL gives
    // an empty string, which OptText keeps apart.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
}
std::optional<std::string> SqliteQuery::OptText(int col) const {
    if (IsNull(col)) return std::nullopt;
    return Text(col);
}
std::optional<int64_t> SqliteQuery::OptInt(int col) const {
    if (IsNull(col)) return std::nullopt;
    return Int(col);
}

bool SqliteError::IsStorageFault() const {
    // The low byte is the primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10,
    // SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL: return true;
    default: return false;
    }
}

bool SqliteError::IsCorruption() const {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

namespace {
// SQLite's memory statistics take one process-wide lock on every allocation, which the database
// threads then queue on. It can only be switched off before SQLite starts (otherwise the call is
// refused and changes nothing).
const bool kMemoryStatisticsOff = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
} // namespace

SqliteConnection::SqliteConnection(const std::string& path, const SqliteOpenOptions& options) {
    (void)kMemoryStatisticsOff;
    // NOMUTEX leaves the connection without a lock of its own, so two threads must not use it at
    // the same time.
    int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                SQLITE_OPEN_NOMUTEX;
    const char* vfs = options.vfs.empty() ? nullptr : options.vfs.c_str();
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, vfs);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle. Message and code are read from it before
        // the close frees it.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        db = nullptr;
        throw SqliteError("cannot open database " + path + ": " + message, code);
    }
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // The settings below are for connections that write; switching the journal mode can change the
    // file.
    if (options.readOnly) return;
    try {
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        // Commits no longer trigger a checkpoint, so the WAL file grows until one is run
        // explicitly or the last connection closes.
        Exec("PRAGMA wal_autocheckpoint=0");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        sqlite3_close(db);
        db = nullptr;
        throw;
    }
}

bool SqliteConnection::IsReadOnly() const { return sqlite3_db_readonly(db, "main") == 1; }
bool SqliteConnection::InTransaction() const { return sqlite3_get_autocommit(db) == 0; }

// An empty result means no problem found, also for a missing or empty file. A database that cannot
// be opened or read gives the error text instead of throwing.
std::string SqliteConnection::QuickCheck(const std::string& path, const std::string& vfs) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0) return {};
    try {
        SqliteOpenOptions options;
        options.vfs = vfs;
        options.readOnly = true;
        SqliteConnection check(path, options);
        auto q = check.Query("PRAGMA quick_check(5)");
        std::string problems;
        while (q.Next()) {
            std::string line = q.Text(0);
            // A sound database answers with the single row "ok"; otherwise up to five findings are
            // joined with "; ".
            if (line == "ok") continue;
            if (!problems.empty()) problems += "; ";
            problems += line;
        }
        return problems;
    } catch (const SqliteError& e) {
        return e.what();
    }
}

SqliteConnection::~SqliteConnection() {
    // Statements go first, because sqlite3_close refuses to close a connection that still has any.
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void SqliteConnection::Exec(const char* fixedSql) {
    char* message = nullptr;
    if (sqlite3_exec(db, fixedSql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and freed before the throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw SqliteError(std::string("exec failed: ") + text, sqlite3_extended_errcode(db));
    }
}

int SqliteConnection::Changes() const { return sqlite3_changes(db); }

// The cache is keyed by the exact SQL text and drops nothing before the connection ends, so pass
// values as parameters rather than writing them into the text.
sqlite3_stmt* SqliteConnection::Prepare(std::string_view sql) {
    std::string key(sql);
    auto it = statements.find(key);
    if (it != statements.end()) {
        // A cached statement still being stepped by an outer query must not be reset under it.
        if (sqlite3_stmt_busy(it->second)) throw SqliteError("statement reused while active: " + key, SQLITE_MISUSE);
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
        Fail(db, "prepare " + key);
    statements.emplace(std::move(key), stmt);
    return stmt;
}

} // namespace drift::server
