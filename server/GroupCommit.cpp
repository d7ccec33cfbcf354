/*
 * Runs queued writes in shared transactions on a submitter's own thread. Submit queues an entry
 * and, unless another thread already leads, drains the queue in batches through RunBatch. The
 * mutex is not held while a batch runs, so others can queue meanwhile.
 */
#include "server/GroupCommit.h"

#include "server/SqliteTransaction.h"
#include "server/TitleStore.h"

namespace drift::server {

void GroupCommit::Submit(Work work, Settle settle) {
    {
        std::lock_guard lock(mutex);
        queue.push_back(Entry{std::move(work), std::move(settle)});
        if (leading) return;
        leading = true;
    }
    for (;;) {
        std::deque<Entry> batch;
        {
            std::lock_guard lock(mutex);
            // Clearing the flag under the same lock as this test leaves no gap in which a new
            // entry could count on a leader that is about to quit.
            if (queue.empty()) {
                leading = false;
                return;
            }
            while (!queue.empty() && batch.size() < kMaxBatch) {
                batch.push_back(std::move(queue.front()));
                queue.pop_front();
            }
        }
        RunBatch(batch);
    }
}

void GroupCommit::RunBatch(std::deque<Entry>& batch) {
    bool committed = false;
    std::string cause;
    try {
        auto db = title.Pool().Acquire();
        auto writeLock = title.LockWrites();
        SqliteTransaction tx(*db, SqliteTransaction::Kind::Write);
        for (auto& entry : batch) {
            SqliteSavepoint savepoint(*db, "registration");
            bool keep = entry.work(*db);
            // A storage fault inside the work may have ended the whole transaction.
            if (!db->InTransaction()) throw SqliteError("the batch's transaction was rolled back", 1);
            if (keep) savepoint.Release();
            else savepoint.Rollback();
        }
        tx.Commit();
        committed = true;
    } catch (const std::exception& e) {
        cause = e.what();
    }
    // The transaction, write lock and connection are out of scope by now; after a failure even
    // entries whose work answered true get false.
    for (auto& entry : batch) entry.settle(committed, cause);
}

} // namespace drift::server
