#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/SqliteConnection.h"

namespace drift::server {

// A fixed set of connections to one database file; each request borrows one for its duration.
// WAL lets readers run beside the one writer.
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqliteConnection> connection)
            : pool(&pool), connection(std::move(connection)) {}
        Lease(Lease&&) = default;
        ~Lease();
        SqliteConnection& operator*() const { return *connection; }
        SqliteConnection* operator->() const { return connection.get(); }

    private:
        ConnectionPool* pool;
        std::unique_ptr<SqliteConnection> connection;
    };

    ConnectionPool(std::string path, size_t size, const SqliteOpenOptions& options = {});
    const std::string& Path() const { return path; }
    Lease Acquire();

private:
    void Return(std::unique_ptr<SqliteConnection> connection);

    std::string path;
    std::mutex mutex;
    std::condition_variable available;
    std::vector<std::unique_ptr<SqliteConnection>> idle;
};

} // namespace drift::server
