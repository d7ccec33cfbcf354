#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace drift::server {

// One use of a cached prepared statement with its parameters bound. Rows are read with Next();
// the statement is reset and its bindings cleared when the query goes out of scope.
class SqliteQuery {
public:
    explicit SqliteQuery(sqlite3_stmt* stmt) : stmt(stmt) {}
    SqliteQuery(SqliteQuery&& other) noexcept : stmt(other.stmt), index(other.index) { other.stmt = nullptr; }
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;
    ~SqliteQuery();

    void Bind(std::nullptr_t);
    void Bind(int64_t value);
    void Bind(int value) { Bind(static_cast<int64_t>(value)); }
    void Bind(bool value) { Bind(static_cast<int64_t>(value ? 1 : 0)); }
    void Bind(double value);
    void Bind(std::string_view value);
    void Bind(const std::string& value) { Bind(std::string_view(value)); }
    void Bind(const char* value) { Bind(std::string_view(value)); }
    template <class T> void Bind(const std::optional<T>& value) {
        if (value) Bind(*value);
        else Bind(nullptr);
    }

    // Steps once; true when a row is available. Throws SqliteError on failure.
    bool Next();
    // Steps to the end (statements without rows).
    void Run();

    bool IsNull(int col) const;
    int64_t Int(int col) const;
    double Real(int col) const;
    std::string Text(int col) const;
    std::optional<std::string> OptText(int col) const;
    std::optional<int64_t> OptInt(int col) const;

private:
    sqlite3_stmt* stmt;
    int index = 1;
};

} // namespace drift::server
