/*
 * Maintains a binary min-heap of item indexes, ordered by keys that stay in the caller's vector.
 * Insert and ChangePriority move an item up, Pop moves one down, and Swap keeps m_invHeap in step
 * so that an item's heap position is found without a search.
 */
#include "tools/toolkit/PriorityQueue.h"

// Only the address of the keys is kept, so the vector must outlive the queue.
IndexedPriorityQLow::IndexedPriorityQLow(std::vector<float>& keys, int MaxSize)
    : m_vecKeys(&keys), m_iMaxSize(MaxSize < 0 ? 0 : MaxSize) {
    // Heap positions start at 1, hence the extra element; the parent of position n is n / 2.
    m_Heap.assign(static_cast<size_t>(m_iMaxSize) + 1, 0);
    m_invHeap.assign(static_cast<size_t>(m_iMaxSize) + 1, 0);
}

void IndexedPriorityQLow::Insert(int idx) {
    if (m_iSize >= m_iMaxSize) throw KelTool::InvalidOperationError("Indexed priority queue is full");
    if (idx < 0 || idx >= m_iMaxSize || static_cast<size_t>(idx) >= m_vecKeys->size())
        throw KelTool::IndexOutOfRangeError("Item index outside the queue's keys");
    ++m_iSize;
    m_Heap[static_cast<size_t>(m_iSize)] = idx;
    m_invHeap[static_cast<size_t>(idx)] = m_iSize;
    ReorderUpwards(m_iSize);
}

int IndexedPriorityQLow::Pop() {
    if (m_iSize == 0) throw KelTool::InvalidOperationError("Indexed priority queue is empty");
    // The lowest item trades places with the last one, the heap is repaired without that last
    // position, and the item is then read from it as the size shrinks.
    Swap(1, m_iSize);
    ReorderDownwards(1, m_iSize - 1);
    return m_Heap[static_cast<size_t>(m_iSize--)];
}

void IndexedPriorityQLow::ChangePriority(int idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= m_invHeap.size()) return;
    int pos = m_invHeap[static_cast<size_t>(idx)];
    // Pop leaves old positions in m_invHeap, so the entry counts only if it lies within the heap
    // and still points back to idx.
    if (pos < 1 || pos > m_iSize || m_Heap[static_cast<size_t>(pos)] != idx) return; // not queued
    // Items only move towards the front here, so this serves keys that have been lowered.
    ReorderUpwards(pos);
}

void IndexedPriorityQLow::Swap(int a, int b) {
    std::swap(m_Heap[static_cast<size_t>(a)], m_Heap[static_cast<size_t>(b)]);
    m_invHeap[static_cast<size_t>(m_Heap[static_cast<size_t>(a)])] = a;
    m_invHeap[static_cast<size_t>(m_Heap[static_cast<size_t>(b)])] = b;
}

void IndexedPriorityQLow::ReorderUpwards(int nd) {
    while (nd > 1 && Key(nd / 2) > Key(nd)) {
        Swap(nd / 2, nd);
        nd /= 2;
    }
}

void IndexedPriorityQLow::ReorderDownwards(int nd, int HeapSize) {
    while (2 * nd <= HeapSize) {
        int child = 2 * nd;
        // The smaller child is chosen so that, once swapped up, it is not above its sibling in
        // key.
        if (child + 1 <= HeapSize && Key(child + 1) < Key(child)) ++child;
        if (Key(nd) > Key(child)) {
            Swap(child, nd);
            nd = child;
        } else {
            break;
        }
    }
}
