/*
 * Provides a generic min-heap of (priority, value) pairs and an index queue whose keys stay in the
 * caller's list. The pair queue keeps its heap in a flat vector and asks a shared comparer for its
 * ordering decisions: additions sift up from the end, removals fill the gap with the last pair and
 * sift it into place, and bulk loading or merging rebuilds the whole heap. Lookups by pair use ==
 * instead of the comparer. Two alias templates turn the same code into two unrelated queue types.
 */
#pragma once
#include <compare>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tools/toolkit/ToolkitErrors.h"

namespace KelTool {

// An ordering of priorities: negative, zero or positive. Queues compare
// comparers as objects: two queues merge only when they hold the same one.
template <class T>
class Comparer {
public:
    virtual ~Comparer() = default;
    virtual int Compare(const T& a, const T& b) const = 0;

    // The natural ordering, one shared object per priority type.
    static std::shared_ptr<const Comparer<T>> Default();
    // An ordering from a function answering negative, zero or positive.
    static std::shared_ptr<const Comparer<T>> Create(std::function<int(const T&, const T&)> compare);
};

namespace detail {
template <class T>
class NaturalComparer final : public Comparer<T> {
public:
    int Compare(const T& a, const T& b) const override { return a < b ? -1 : (b < a ? 1 : 0); }
};
template <class T>
class FunctionComparer final : public Comparer<T> {
public:
    explicit FunctionComparer(std::function<int(const T&, const T&)> f) : f_(std::move(f)) {}
    int Compare(const T& a, const T& b) const override { return f_(a, b); }

private:
    std::function<int(const T&, const T&)> f_;
};
} // namespace detail

template <class T>
std::shared_ptr<const Comparer<T>> Comparer<T>::Default() {
    // Built on first use and kept, so default queues of one priority type hold the same pointer
    // and pass the check in MergeQueues.
    static const std::shared_ptr<const Comparer<T>> natural = std::make_shared<detail::NaturalComparer<T>>();
    return natural;
}

template <class T>
std::shared_ptr<const Comparer<T>> Comparer<T>::Create(std::function<int(const T&, const T&)> compare) {
    // Each call yields a new object, so queues meant for the two-argument MergeQueues must share
    // one returned comparer instead of each calling Create with the same function.
    if (!compare) throw ArgumentNullError("compare");
    return std::make_shared<detail::FunctionComparer<T>>(std::move(compare));
}

// (priority, value) pairs in a binary min-heap by priority; values play no
// part in the order and equal priorities keep no order. Enumeration walks the
// heap positions. `Tag` makes distinct queue kinds of the same behaviour.
template <class Tag, class TPriority, class TValue>
class BasicPriorityQueue {
public:
    using Pair = std::pair<TPriority, TValue>;
    using ComparerPtr = std::shared_ptr<const Comparer<TPriority>>;

    BasicPriorityQueue() : _comparer(Comparer<TPriority>::Default()) {}
    explicit BasicPriorityQueue(int capacity) : BasicPriorityQueue() { Reserve(capacity); }
    BasicPriorityQueue(int capacity, ComparerPtr comparer) : _comparer(Require(std::move(comparer))) {
        Reserve(capacity);
    }
    explicit BasicPriorityQueue(ComparerPtr comparer) : _comparer(Require(std::move(comparer))) {}
    explicit BasicPriorityQueue(const std::vector<Pair>& data) : BasicPriorityQueue(data, Comparer<TPriority>::Default()) {}
    BasicPriorityQueue(const std::vector<Pair>& data, ComparerPtr comparer)
        : _baseHeap(data), _comparer(Require(std::move(comparer))) {
        Build();
    }

    static BasicPriorityQueue MergeQueues(const BasicPriorityQueue& pq1, const BasicPriorityQueue& pq2) {
        if (pq1._comparer != pq2._comparer)
            throw InvalidOperationError("Priority queues to be merged must have equal comparers");
        return MergeQueues(pq1, pq2, pq1._comparer);
    }
    // Rebuilds under the comparer given, so the sources may have been ordered differently; both
    // are left unchanged. Joining two heaps end to end does not in general give a heap, hence
    // Build.
    static BasicPriorityQueue MergeQueues(const BasicPriorityQueue& pq1, const BasicPriorityQueue& pq2,
                                          ComparerPtr comparer) {
        BasicPriorityQueue result(static_cast<int>(pq1.Count() + pq2.Count()), std::move(comparer));
        result._baseHeap.insert(result._baseHeap.end(), pq1._baseHeap.begin(), pq1._baseHeap.end());
        result._baseHeap.insert(result._baseHeap.end(), pq2._baseHeap.begin(), pq2._baseHeap.end());
        result.Build();
        return result;
    }

    void Enqueue(TPriority priority, TValue value) { Insert(std::move(priority), std::move(value)); }
    Pair Dequeue() {
        if (IsEmpty()) throw InvalidOperationError("Priority queue is empty");
        Pair root = _baseHeap[0];
        DeleteRoot();
        return root;
    }
    TValue DequeueValue() { return Dequeue().second; }
    const Pair& Peek() const {
        if (IsEmpty()) throw InvalidOperationError("Priority queue is empty");
        return _baseHeap[0];
    }
    const TValue& PeekValue() const { return Peek().second; }
    bool IsEmpty() const { return _baseHeap.empty(); }

    void Add(const Pair& pair) { Enqueue(pair.first, pair.second); }
    void Clear() { _baseHeap.clear(); }
    int Count() const { return static_cast<int>(_baseHeap.size()); }
    bool IsReadOnly() const { return false; }
    bool Contains(const Pair& pair) const { return Find(pair) >= 0; }
    // Writes the pairs in heap order, which need not be sorted order. The range is checked first,
    // so a call refused for lack of room leaves the array untouched.
    void CopyTo(std::vector<Pair>& array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) + _baseHeap.size() > array.size())
            throw IndexOutOfRangeError("The destination array is too small.");
        std::copy(_baseHeap.begin(), _baseHeap.end(), array.begin() + arrayIndex);
    }
    bool Remove(const Pair& pair) {
        int pos = Find(pair);
        if (pos < 0) return false;
        int last = Count() - 1;
        if (pos == last) {
            _baseHeap.pop_back();
            return true;
        }
        _baseHeap[static_cast<size_t>(pos)] = _baseHeap.back();
        _baseHeap.pop_back();
        // The pair moved into the gap may belong higher or lower, so it goes up first, and down
        // only if it stayed. Removing 11 from 1, 10, 2, 11, 12, 3, 4 puts 4 at index 3; its parent
        // 10 is larger, so they swap, giving 1, 4, 2, 10, 12, 3.
        if (HeapifyFromEndToBeginning(pos) == pos) HeapifyFromBeginningToEnd(pos);
        return true;
    }

    auto begin() const { return _baseHeap.begin(); }
    auto end() const { return _baseHeap.end(); }
    const ComparerPtr& comparer() const { return _comparer; }

private:
    static ComparerPtr Require(ComparerPtr c) {
        if (!c) throw ArgumentNullError("comparer");
        return c;
    }
    void Reserve(int capacity) {
        if (capacity > 0) _baseHeap.reserve(static_cast<size_t>(capacity));
    }
    int Compare(int a, int b) const {
        return _comparer->Compare(_baseHeap[static_cast<size_t>(a)].first, _baseHeap[static_cast<size_t>(b)].first);
    }
    int Find(const Pair& pair) const {
        for (size_t i = 0; i < _baseHeap.size(); ++i)
            if (_baseHeap[i].first == pair.first && _baseHeap[i].second == pair.second) return static_cast<int>(i);
        return -1;
    }
    void Build() {
        if (_baseHeap.size() < 2) return;
        // Leaves are heaps already, so sifting starts at the last parent and runs back to the
        // root; both subtrees of pos are then in order when it is sifted. With 7 pairs it visits
        // 2, 1, 0.
        for (int pos = Count() / 2 - 1; pos >= 0; --pos) HeapifyFromBeginningToEnd(pos);
    }
    void ExchangeElements(int pos1, int pos2) {
        std::swap(_baseHeap[static_cast<size_t>(pos1)], _baseHeap[static_cast<size_t>(pos2)]);
    }
    void Insert(TPriority priority, TValue value) {
        _baseHeap.emplace_back(std::move(priority), std::move(value));
        HeapifyFromEndToBeginning(Count() - 1);
    }
    // Moves the pair up while its parent is strictly larger and returns where it ends; Remove
    // compares that with the old position. A position outside the heap gives -1.
    int HeapifyFromEndToBeginning(int pos) {
        if (pos >= Count() || pos < 0) return -1;
        while (pos > 0) {
            int parent = (pos - 1) / 2;
            if (Compare(parent, pos) <= 0) break;
            ExchangeElements(parent, pos);
            pos = parent;
        }
        return pos;
    }
    void DeleteRoot() {
        if (_baseHeap.size() <= 1) {
            _baseHeap.clear();
            return;
        }
        _baseHeap[0] = _baseHeap.back();
        _baseHeap.pop_back();
        HeapifyFromBeginningToEnd(0);
    }
    void HeapifyFromBeginningToEnd(int pos) {
        if (pos >= Count() || pos < 0) return;
        while (true) {
            // The swap takes the smaller child, since lifting the larger would put it above its
            // smaller sibling. On a tie between the children the left one goes up.
            int smallest = pos, left = 2 * pos + 1, right = 2 * pos + 2;
            if (left < Count() && Compare(pos, left) > 0) smallest = left;
            if (right < Count() && Compare(smallest, right) > 0) smallest = right;
            if (smallest == pos) break;
            ExchangeElements(pos, smallest);
            pos = smallest;
        }
    }

    // Between calls, for each index i above 0 the pair at (i - 1) / 2 does not compare greater
    // than the pair at i, so a smallest priority sits at index 0. The children of index 1 are at 3
    // and 4.
    std::vector<Pair> _baseHeap;
    ComparerPtr _comparer;
};

// Empty tags: they hold no data and only make the two queue aliases distinct types that cannot be
// assigned to each other.
struct GlobalQueueTag {};
struct MerrowQueueTag {};

} // namespace KelTool

template <class TPriority, class TValue>
using PriorityQueue = KelTool::BasicPriorityQueue<KelTool::GlobalQueueTag, TPriority, TValue>;

namespace Merrow {
template <class TPriority, class TValue>
using PriorityQueue = KelTool::BasicPriorityQueue<KelTool::MerrowQueueTag, TPriority, TValue>;
}

// Item indices ordered by float keys kept in the caller's list (shared, not
// copied), smallest key first; a key the caller lowers is moved up with
// ChangePriority. Heap positions count from 1.
class IndexedPriorityQLow {
public:
    // The queue keeps a pointer to keys, so that vector must outlive it.
    IndexedPriorityQLow(std::vector<float>& keys, int MaxSize);

    bool Empty() const { return m_iSize == 0; }
    int Size() const { return m_iSize; }
    // Fails when the queue already holds MaxSize items or idx is no item index.
    void Insert(int idx);
    // Fails on an empty queue.
    int Pop();
    void ChangePriority(int idx);

private:
    void Swap(int a, int b);
    void ReorderUpwards(int nd);
    void ReorderDownwards(int nd, int HeapSize);
    // Goes from heap position to item index to key: if m_Heap[1] is 7, Key(1) reads the caller's
    // keys[7]. A key changed in that list therefore counts at once, before the heap is reordered.
    float Key(int heapPos) const { return (*m_vecKeys)[static_cast<size_t>(m_Heap[static_cast<size_t>(heapPos)])]; }

    std::vector<float>* m_vecKeys;
    std::vector<int> m_Heap;
    std::vector<int> m_invHeap;
    int m_iSize = 0;
    int m_iMaxSize;
};
