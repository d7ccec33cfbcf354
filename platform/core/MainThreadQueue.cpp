/*
 * Collects functions from several threads under one mutex and runs them in batches on the thread
 * that calls Drain.
 */
#include "platform/core/MainThreadQueue.h"

namespace drift {
namespace {
std::mutex& QueueMutex() { static std::mutex m; return m; }
std::vector<std::function<void()>>& Queue() { static std::vector<std::function<void()>> q; return q; }
} // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(QueueMutex());
    Queue().push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(QueueMutex());
        // Swapping lets the functions run after the lock is released, so one may call Post without
        // deadlock; its work waits for the next Drain.
        batch.swap(Queue());
    }
    for (auto& fn : batch) fn();
}

size_t MainThreadQueue::Pending() {
    std::lock_guard lock(QueueMutex());
    return Queue().size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(QueueMutex());
    Queue().clear();
}

} // namespace drift
