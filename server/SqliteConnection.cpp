#include "server/SqliteConnection.h"

#include <sqlite3.h>

namespace drift::server {

namespace {
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw SqliteError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
} // namespace

SqliteQuery::~SqliteQuery() {
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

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
    if (sqlite3_bind_text64(stmt, index++, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
        Fail(sqlite3_db_handle(stmt), "bind");
}

bool SqliteQuery::Next() {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(sqlite3_db_handle(stmt), "step");
}

void SqliteQuery::Run() {
    while (Next()) {
    }
}

bool SqliteQuery::IsNull(int col) const { return sqlite3_column_type(stmt, col) == SQLITE_NULL; }
int64_t SqliteQuery::Int(int col) const { return sqlite3_column_int64(stmt, col); }
double SqliteQuery::Real(int col) const { return sqlite3_column_double(stmt, col); }
std::string SqliteQuery::Text(int col) const {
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

SqliteConnection::SqliteConnection(const std::string& path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw SqliteError("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_extended_result_codes(db, 1);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void SqliteConnection::Exec(const char* fixedSql) {
    char* message = nullptr;
    if (sqlite3_exec(db, fixedSql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw SqliteError(std::string("exec failed: ") + text);
    }
}

int SqliteConnection::Changes() const { return sqlite3_changes(db); }

sqlite3_stmt* SqliteConnection::Prepare(std::string_view sql) {
    std::string key(sql);
    auto it = statements.find(key);
    if (it != statements.end()) {
        // A cached statement still being stepped by an outer query must not be reset under it.
        if (sqlite3_stmt_busy(it->second)) throw SqliteError("statement reused while active: " + key);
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
