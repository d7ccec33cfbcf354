/*
 * Lends out a fixed set of SQLite connections: Acquire takes an idle one, and the Lease's
 * destructor hands it back. The pool must outlive its leases.
 */
#include "server/ConnectionPool.h"

namespace drift::server {

ConnectionPool::Lease::~Lease() {
    // A moved-from lease holds null and returns nothing.
    if (connection) pool->Return(std::move(connection));
}

ConnectionPool::ConnectionPool(std::string path, size_t size, const SqliteOpenOptions& options)
    : path(std::move(path)) {
    // Size 0 becomes 1, since Acquire would otherwise wait forever.
    for (size_t i = 0; i < (size == 0 ? 1 : size); ++i)
        idle.push_back(std::make_unique<SqliteConnection>(this->path, options));
}

ConnectionPool::Lease ConnectionPool::Acquire() {
    std::unique_lock lock(mutex);
    available.wait(lock, [&] { return !idle.empty(); });
    auto connection = std::move(idle.back());
    idle.pop_back();
    return Lease(*this, std::move(connection));
}

void ConnectionPool::Return(std::unique_ptr<SqliteConnection> connection) {
    {
        std::lock_guard lock(mutex);
        idle.push_back(std::move(connection));
    }
    available.notify_one();
}

} // namespace drift::server
