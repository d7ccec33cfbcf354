/*
 * Wraps a pointer to someone else's dictionary and forwards lookups and enumeration to it, while
 * the methods that would change it end in one shared refusal that throws. No entries are held
 * here, so a result handed out as a copy, such as Keys, goes stale when the dictionary changes,
 * whereas iterators and looked-up references follow the dictionary's own validity rules.
 */
#pragma once
#include <map>
#include <utility>
#include <vector>

#include "tools/toolkit/ToolkitErrors.h"

// A read-only view over a dictionary that stays the caller's (it must outlive
// the view): reads go through, later changes to the dictionary show, and
// every change through the view fails with "This dictionary is read-only".
template <class TKey, class TValue, class Dictionary = std::map<TKey, TValue>>
class ReadOnlyDictionary {
public:
    using Pair = std::pair<const TKey, TValue>;

    explicit ReadOnlyDictionary(const Dictionary& dictionary) : _dictionary(&dictionary) {}

    bool ContainsKey(const TKey& key) const { return _dictionary->find(key) != _dictionary->end(); }
    bool TryGetValue(const TKey& key, TValue& value) const {
        auto it = _dictionary->find(key);
        if (it == _dictionary->end()) {
            // On a miss the caller's old value is overwritten with a default one, so TValue must
            // be default constructible.
            value = TValue{};
            return false;
        }
        value = it->second;
        return true;
    }
    const TValue& operator[](const TKey& key) const {
        auto it = _dictionary->find(key);
        // Unlike operator[] of std::map, a missing key throws and is not inserted.
        if (it == _dictionary->end()) throw KelTool::KeyNotFoundError("The given key was not present in the dictionary.");
        return it->second;
    }
    std::vector<TKey> Keys() const {
        std::vector<TKey> out;
        for (const auto& p : *_dictionary) out.push_back(p.first);
        return out;
    }
    // Walks in the same order as Keys, so entry i of both lists belongs together if the dictionary
    // did not change in between.
    std::vector<TValue> Values() const {
        std::vector<TValue> out;
        for (const auto& p : *_dictionary) out.push_back(p.second);
        return out;
    }
    bool Contains(const std::pair<TKey, TValue>& pair) const {
        auto it = _dictionary->find(pair.first);
        return it != _dictionary->end() && it->second == pair.second;
    }
    void CopyTo(std::vector<std::pair<TKey, TValue>>& array, int arrayIndex) const {
        // Checked before the first write, so a refused call leaves the array as it was; 3 entries
        // at arrayIndex 2 need a size of at least 5.
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) + _dictionary->size() > array.size())
            throw KelTool::IndexOutOfRangeError("The destination array is too small.");
        size_t i = static_cast<size_t>(arrayIndex);
        for (const auto& p : *_dictionary) array[i++] = {p.first, p.second};
    }
    int Count() const { return static_cast<int>(_dictionary->size()); }
    bool IsReadOnly() const { return true; }
    auto begin() const { return _dictionary->begin(); }
    auto end() const { return _dictionary->end(); }

    [[noreturn]] void Add(const TKey&, const TValue&) { Refuse(); }
    [[noreturn]] void Add(const std::pair<TKey, TValue>&) { Refuse(); }
    [[noreturn]] bool Remove(const TKey&) { Refuse(); }
    [[noreturn]] bool Remove(const std::pair<TKey, TValue>&) { Refuse(); }
    [[noreturn]] void Set(const TKey&, const TValue&) { Refuse(); } // the indexer's write
    [[noreturn]] void Clear() { Refuse(); }

private:
    [[noreturn]] static void Refuse() { throw KelTool::NotSupportedError("This dictionary is read-only"); }
    const Dictionary* _dictionary;
};

