/*
 * Keeps key and value pairs in one vector and scans it from the front, so iteration follows
 * insertion order. New entries go in through operator[], which looks the key up before it appends,
 * and so a key is not added twice.
 */
#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace drift {

// A string-keyed map that keeps its keys in the order received: the backend's price lists are
// read "first listed price first". Small maps, linear look-up.
template <class V>
class WireMap {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    WireMap() = default;
    // A repeated key keeps its first position and takes its last value: {a:1, b:2, a:3} ends as
    // a:3, b:2.
    WireMap(std::initializer_list<value_type> items) {
        for (const auto& item : items) (*this)[item.first] = item.second;
    }

    // A missing key is appended with a default value, so even a read can grow the map. The append
    // may move the storage and end earlier references and iterators.
    V& operator[](const std::string& key) {
        if (auto it = find(key); it != end()) return it->second;
        items.emplace_back(key, V{});
        return items.back().second;
    }
    // Throws on a missing key instead of adding it.
    const V& at(const std::string& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("no key " + key);
        return it->second;
    }
    iterator find(const std::string& key) {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->first == key) return it;
        return items.end();
    }
    const_iterator find(const std::string& key) const {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->first == key) return it;
        return items.end();
    }
    size_t count(const std::string& key) const { return find(key) == end() ? 0 : 1; }
    bool contains(const std::string& key) const { return count(key) != 0; }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    void clear() { items.clear(); }
    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }

    // Order counts: a:1, b:2 does not equal b:2, a:1.
    bool operator==(const WireMap&) const = default;

private:
    std::vector<value_type> items;
};

} // namespace drift
