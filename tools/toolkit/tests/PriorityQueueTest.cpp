/*
 * Checks the ordering, merging and removal rules of the pair-based priority queues, and then an
 * indexed queue that orders positions by keys held outside it. Most expectations empty a queue
 * through a helper and compare the order in which priorities come out, so a queue is empty
 * afterwards unless it is filled again.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "tools/toolkit/PriorityQueue.h"

using KelTool::Comparer;

namespace {
template <class Q>
std::vector<int> Drain(Q& q) {
    std::vector<int> out;
    while (!q.IsEmpty()) out.push_back(q.Dequeue().first);
    return out;
}
// Returns the message of the error thrown, or a fixed text when nothing is thrown, so a missing
// error shows up as a mismatch.
std::string What(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}
} // namespace

// The global template and the one in Merrow must remain two separate types.
static_assert(!std::is_same_v<PriorityQueue<int, int>, Merrow::PriorityQueue<int, int>>);

TEST(PriorityQueueTest, DequeuesByPriorityUnderItsComparer) {
    PriorityQueue<int, std::string> q;
    for (int p : {5, 3, 8, 1}) q.Enqueue(p, std::to_string(p));
    EXPECT_EQ(Drain(q), (std::vector<int>{1, 3, 5, 8}));
    // For 8 and 5 this comparer gives 5 - 8 = -3, which places 8 first, so the largest priority
    // leaves first.
    Merrow::PriorityQueue<int, std::string> r(Comparer<int>::Create([](int a, int b) { return b - a; }));
    for (int p : {5, 3, 8, 1}) r.Enqueue(p, "");
    EXPECT_EQ(Drain(r), (std::vector<int>{8, 5, 3, 1}));

    // The drain above left q empty.
    EXPECT_EQ(What([&] { q.Peek(); }), "Priority queue is empty");
    EXPECT_EQ(What([&] { q.Dequeue(); }), "Priority queue is empty");
    q.Enqueue(4, "four");
    EXPECT_EQ(q.PeekValue(), "four");
    EXPECT_EQ(q.Count(), 1);
    EXPECT_EQ(q.DequeueValue(), "four");
    EXPECT_TRUE(q.IsEmpty());
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // arguments.
    EXPECT_THROW((PriorityQueue<int, int>(std::shared_ptr<const Comparer<int>>{})), KelTool::ArgumentNullError);
}

TEST(PriorityQueueTest, MergesNeedTheSameComparerObject) {
    PriorityQueue<int, int> a, b;
    a.Enqueue(4, 0);
    a.Enqueue(2, 0);
    b.Enqueue(3, 0);
    auto merged = PriorityQueue<int, int>::MergeQueues(a, b);
    EXPECT_EQ(Drain(merged), (std::vector<int>{2, 3, 4}));
    // Merging leaves both sources as they were.
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(b.Count(), 1);

    auto reverse = [](int x, int y) { return y - x; };
    // Two Create calls on the same function give two comparer objects, and equality goes by
    // object, so merging c and d is refused. Passing a comparer explicitly, as below, avoids the
    // check.
    PriorityQueue<int, int> c(Comparer<int>::Create(reverse)), d(Comparer<int>::Create(reverse));
    EXPECT_EQ(What([&] { PriorityQueue<int, int>::MergeQueues(c, d); }),
              "Priority queues to be merged must have equal comparers");
    auto byGiven = PriorityQueue<int, int>::MergeQueues(a, b, Comparer<int>::Create(reverse));
    EXPECT_EQ(Drain(byGiven), (std::vector<int>{4, 3, 2}));
}

TEST(PriorityQueueTest, RemoveKeepsTheOrderAndEnumerationWalksTheHeap) {
    PriorityQueue<int, char> q;
    q.Enqueue(3, 'c');
    q.Enqueue(1, 'a');
    q.Enqueue(2, 'b');
    std::vector<int> heap;
    for (auto& p : q) heap.push_back(p.first);
    // Enumeration follows the heap's storage, not sorted order: 1 rises above 3 on insertion, then
    // 2 is added behind them and stays there.
    EXPECT_EQ(heap, (std::vector<int>{1, 3, 2}));

    for (int p : {9, 7, 5, 6}) q.Enqueue(p, 'x');
    // An entry matches on priority and value together, so 9 with 'y' is not found although 9 with
    // 'x' is present.
    EXPECT_FALSE(q.Remove({4, 'x'}));
    EXPECT_FALSE(q.Remove({9, 'y'}));
    EXPECT_TRUE(q.Contains({5, 'x'}));
    // Removes the root and then an entry further down; the rest must still come out in order.
    EXPECT_TRUE(q.Remove({1, 'a'}));
    EXPECT_TRUE(q.Remove({6, 'x'}));
    EXPECT_EQ(Drain(q), (std::vector<int>{2, 3, 5, 7, 9}));

    PriorityQueue<int, int> built(std::vector<std::pair<int, int>>{{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}});
    EXPECT_EQ(built.Peek().first, 1);
    EXPECT_EQ(Drain(built), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(IndexedPriorityQLowTest, PopsBySharedKeysAndMovesALoweredKeyUp) {
    // The queue stores indices and reads their priorities from this shared vector. Keys 5, 3 and 8
    // therefore pop as indices 1, 0 and 2.
    std::vector<float> keys{5, 3, 8};
    IndexedPriorityQLow q(keys, 3);
    for (int i = 0; i < 3; ++i) q.Insert(i);
    EXPECT_THROW(q.Insert(0), KelTool::InvalidOperationError); // full
    EXPECT_EQ(q.Pop(), 1);
    EXPECT_EQ(q.Pop(), 0);
    EXPECT_EQ(q.Pop(), 2);
    EXPECT_TRUE(q.Empty());
    EXPECT_THROW(q.Pop(), KelTool::InvalidOperationError);

    IndexedPriorityQLow r(keys, 3);
    for (int i = 0; i < 3; ++i) r.Insert(i);
    // Lowering the key alone does not reorder the heap. ChangePriority has to follow, before the
    // next Pop.
    keys[2] = 1;
    r.ChangePriority(2);
    EXPECT_EQ(r.Pop(), 2);
    EXPECT_EQ(r.Pop(), 1);
}
