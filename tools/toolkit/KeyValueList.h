#pragma once
#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/toolkit/ToolkitErrors.h"

// Insertion-ordered key-value pairs with unique keys, addressable by key and
// by position: two parallel lists, searched linearly. The list can adopt the
// caller's two lists (shared, not copied). Enumeration fails at its next step
// once pairs were added, inserted, removed or cleared; replacing a value does not.
template <class K, class V>
class KeyValueList {
public:
    using Pair = std::pair<K, V>;

    KeyValueList() : keyList(std::make_shared<std::vector<K>>()), valList(std::make_shared<std::vector<V>>()) {}
    // Adopts the two lists as its own backing lists (a null list becomes a new empty one).
    KeyValueList(std::shared_ptr<std::vector<K>> keyListRef, std::shared_ptr<std::vector<V>> valListRef)
        : keyList(keyListRef ? std::move(keyListRef) : std::make_shared<std::vector<K>>()),
          valList(valListRef ? std::move(valListRef) : std::make_shared<std::vector<V>>()) {}
    // Copies the other list's pairs in (AddRange).
    KeyValueList(const KeyValueList& other) : KeyValueList() { AddRange(other); }
    KeyValueList& operator=(const KeyValueList& other) {
        if (this != &other) {
            Clear();
            AddRange(other);
        }
        return *this;
    }

    int Count() const { return static_cast<int>(valList->size()); }

    bool TryGetValue(const K& key, V& value) const {
        int i = IndexOf(key);
        if (i < 0) {
            value = V{};
            return false;
        }
        value = valList->at(static_cast<size_t>(i));
        return true;
    }

    // Indexer read: a missing key fails.
    const V& Get(const K& key) const {
        int i = IndexOf(key);
        if (i < 0) throw KelTool::KeyNotFoundError("The given key was not present in the list.");
        return valList->at(static_cast<size_t>(i)); // adopted lists may hold fewer values than keys
    }
    const V& operator[](const K& key) const { return Get(key); }
    // Indexer write: replaces in place, or appends a new pair.
    void Set(const K& key, V value) {
        int i = IndexOf(key);
        if (i >= 0) {
            valList->at(static_cast<size_t>(i)) = std::move(value);
            return;
        }
        keyList->push_back(key);
        valList->push_back(std::move(value));
        ++version_;
    }

    void Insert(int index, const K& key, V value) {
        if (IndexOf(key) >= 0) throw KelTool::InvalidOperationError("Cannot insert duplicate key.");
        if (index < 0 || index > static_cast<int>(keyList->size()) || index > Count())
            throw KelTool::IndexOutOfRangeError("Index must be within the bounds of the list.");
        keyList->insert(keyList->begin() + index, key);
        valList->insert(valList->begin() + index, std::move(value));
        ++version_;
    }
    void Insert(int index, const Pair& pair) { Insert(index, pair.first, pair.second); }

    void Remove(const K& key) {
        int i = IndexOf(key);
        if (i < 0) throw KelTool::KeyNotFoundError("The given key was not present in the list.");
        RemoveAt(i);
    }
    void RemoveAt(int index) {
        CheckPosition(index);
        keyList->erase(keyList->begin() + index);
        valList->erase(valList->begin() + index);
        ++version_;
    }

    const V& GetAt(int index) const {
        CheckPosition(index);
        return (*valList)[static_cast<size_t>(index)];
    }
    void SetAt(int index, V value) {
        CheckPosition(index);
        (*valList)[static_cast<size_t>(index)] = std::move(value);
    }

    int IndexOf(const K& key) const {
        for (size_t i = 0; i < keyList->size(); ++i)
            if ((*keyList)[i] == key) return static_cast<int>(i);
        return -1;
    }
    bool ContainsKey(const K& key) const { return IndexOf(key) >= 0; }
    bool Contains(const V& value) const {
        for (const V& v : *valList)
            if (v == value) return true;
        return false;
    }

    void Clear() {
        keyList->clear();
        valList->clear();
        ++version_;
    }

    // The values (not the keys) into `array` from `index` on; the array must have room.
    void CopyTo(std::vector<V>& array, int index) const {
        if (index < 0 || static_cast<size_t>(index) + valList->size() > array.size())
            throw KelTool::IndexOutOfRangeError("The destination array is too small.");
        for (size_t i = 0; i < valList->size(); ++i) array[static_cast<size_t>(index) + i] = (*valList)[i];
    }
    // Every pair into the other list by key, in this list's order (`index` has no effect).
    void CopyTo(KeyValueList& other, int /*index*/) const {
        for (size_t i = 0; i < keyList->size() && i < valList->size(); ++i) other.Set((*keyList)[i], (*valList)[i]);
    }
    void AddRange(const KeyValueList& other) { other.CopyTo(*this, 0); }

    // "[k:v, k:v]"
    std::string ToString() const {
        std::ostringstream out;
        out << '[';
        for (size_t i = 0; i < keyList->size() && i < valList->size(); ++i) {
            if (i) out << ", ";
            out << (*keyList)[i] << ':' << (*valList)[i];
        }
        out << ']';
        return out.str();
    }

    // Pairs in list order, each key with the value found by looking it up.
    class Iterator {
    public:
        Pair operator*() const {
            Check();
            const K& k = (*list_->keyList)[i_];
            return {k, list_->Get(k)};
        }
        Iterator& operator++() {
            Check();
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_ || (AtEnd() && o.AtEnd()); }

    private:
        friend class KeyValueList;
        Iterator(const KeyValueList* l, size_t i) : list_(l), i_(i), version_(l->version_) {}
        bool AtEnd() const { return i_ >= std::min(list_->keyList->size(), list_->valList->size()); }
        void Check() const {
            if (version_ != list_->version_)
                throw KelTool::InvalidOperationError("Collection was modified; enumeration operation may not execute.");
        }
        const KeyValueList* list_;
        size_t i_;
        uint64_t version_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, SIZE_MAX); }

    // The list through the untyped-list interface: positional removal, clearing
    // and counting work; the rest refuses.
    class UntypedView {
    public:
        explicit UntypedView(KeyValueList& l) : list_(&l) {}
        void RemoveAt(int index) { list_->RemoveAt(index); }
        void Clear() { list_->Clear(); }
        int Count() const { return list_->Count(); }
        bool IsFixedSize() const { return false; }
        bool IsReadOnly() const { return false; }
        int Add(const std::any&) { throw KelTool::NotSupportedError("Use KeyValueList[key] = value or insert"); }
        void Insert(int, const std::any&) {
            throw KelTool::NotSupportedError("Use Insert(K key, V value) or Insert(KeyValuePair<K, V>)");
        }
        void Remove(const std::any&) { throw KelTool::NotSupportedError("Use Remove(K key)"); }
        bool Contains(const std::any&) const { throw KelTool::NotImplementedError(); }
        int IndexOf(const std::any&) const { throw KelTool::NotImplementedError(); }
        std::any Get(int) const { throw KelTool::NotImplementedError(); }
        void Set(int, const std::any&) { throw KelTool::NotImplementedError(); }
        void CopyTo(std::vector<std::any>&, int) const { throw KelTool::NotImplementedError(); }
        bool IsSynchronized() const { throw KelTool::NotImplementedError(); }
        const void* SyncRoot() const { throw KelTool::NotImplementedError(); }

    private:
        KeyValueList* list_;
    };
    UntypedView Untyped() { return UntypedView(*this); }

    const std::vector<K>& Keys() const { return *keyList; }
    const std::vector<V>& Values() const { return *valList; }

private:
    void CheckPosition(int index) const {
        if (index < 0) throw KelTool::IndexOutOfRangeError("Index was out of range. Must be non-negative.");
        if (index >= Count() || static_cast<size_t>(index) >= keyList->size())
            throw KelTool::IndexOutOfRangeError("Index was outside the bounds of the list.");
    }

    std::shared_ptr<std::vector<K>> keyList;
    std::shared_ptr<std::vector<V>> valList;
    uint64_t version_ = 0;
};

