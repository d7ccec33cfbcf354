#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "server/SqliteConnection.h"

namespace drift::server {

class TitleStore;

// Several writing requests in one write transaction, each in its own savepoint (new accounts:
// their inserts are small and a commit each would make the write lock the limit). The first
// submitter becomes the leader and runs batches until the queue is empty; the others return at
// once and are settled by the leader when their batch's transaction has ended.
class GroupCommit {
public:
    // Runs inside the shared transaction; answers true to keep its writes, false to roll its
    // savepoint back. It catches its own refusals.
    using Work = std::function<bool(SqliteConnection& db)>;
    // After the transaction: `committed` false when the whole batch failed, with the cause.
    using Settle = std::function<void(bool committed, const std::string& cause)>;

    explicit GroupCommit(TitleStore& title) : title(title) {}
    void Submit(Work work, Settle settle);

    static constexpr size_t kMaxBatch = 256;

private:
    struct Entry {
        Work work;
        Settle settle;
    };
    void RunBatch(std::deque<Entry>& batch);

    TitleStore& title;
    std::mutex mutex;
    std::deque<Entry> queue;
    bool leading = false;
};

} // namespace drift::server
