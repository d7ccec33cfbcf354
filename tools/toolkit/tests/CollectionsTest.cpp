/*
 * Pins down how the toolkit's ordered key-value list and its read-only view of a map behave, with
 * fresh containers in each test. The list is checked through its text form, its errors, its
 * enumeration and its untyped front; the view is checked against the map beneath it. A helper
 * turns a thrown error into its message, so that refusals can be compared word for word.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/toolkit/KeyValueList.h"
#include "tools/toolkit/ReadOnlyDictionary.h"

using KelTool::IndexOutOfRangeError;
using KelTool::InvalidOperationError;
using KelTool::KeyNotFoundError;
using KelTool::NotImplementedError;
using KelTool::NotSupportedError;

namespace {
// A call that does not throw yields "(no error)", so a missing refusal fails the comparison
// instead of passing unnoticed.
std::string What(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}
} // namespace

TEST(KeyValueListTest, KeysKeepTheirPlaceAndDuplicatesAreRefused) {
    KeyValueList<std::string, int> l;
    l.Set("a", 1);
    l.Set("b", 2);
    EXPECT_EQ(l.ToString(), "[a:1, b:2]");
    l.Set("a", 9); // replaced in place
    EXPECT_EQ(l.ToString(), "[a:9, b:2]");
    l.Insert(0, "z", 0);
    EXPECT_EQ(l.IndexOf("z"), 0);
    EXPECT_EQ(What([&] { l.Insert(0, "b", 5); }), "Cannot insert duplicate key.");
    EXPECT_EQ(l.ToString(), "[z:0, a:9, b:2]");
    // With three entries the last index is 2 and the end position 3, so an insert at 4 is out of
    // range, as is a read at Count().
    EXPECT_THROW(l.Insert(4, "q", 1), IndexOutOfRangeError);
    EXPECT_THROW(l.GetAt(l.Count()), IndexOutOfRangeError);
    EXPECT_THROW(l.GetAt(-1), IndexOutOfRangeError);
    EXPECT_THROW(l.Get("nope"), KeyNotFoundError);
    EXPECT_THROW(l.Remove("nope"), KeyNotFoundError);
    int v = 7;
    EXPECT_FALSE(l.TryGetValue("nope", v));
    // A failed lookup overwrites the output with the default; the 7 is not kept.
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(l.Contains(9));
    l.Remove("a");
    EXPECT_EQ(l.ToString(), "[z:0, b:2]");
    l.Clear();
    EXPECT_EQ(l.ToString(), "[]");
}

TEST(KeyValueListTest, AdoptedListsAreSharedAndCountIsTheValues) {
    auto keys = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "b", "c"});
    auto vals = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
    KeyValueList<std::string, int> l(keys, vals);
    EXPECT_EQ(l.Count(), 2);
    int pairs = 0;
    for (auto p : l) pairs += p.second > 0;
    EXPECT_EQ(pairs, 2);                      // "c" has no value: not enumerated
    EXPECT_THROW(l.Get("c"), std::out_of_range); // and not read past the values
    l.Set("d", 4);
    // Read through the test's own pointers: the list appended to the vectors it was given, not to
    // copies.
    EXPECT_EQ(keys->back(), "d");
    EXPECT_EQ(vals->back(), 4);

    KeyValueList<std::string, int> src, into5, into0;
    src.Set("x", 1);
    src.Set("y", 2);
    src.CopyTo(into5, 5); // the index has no effect
    src.CopyTo(into0, 0);
    EXPECT_EQ(into5.ToString(), into0.ToString());
    KeyValueList<std::string, int> copy(src);
    copy.Set("x", 10);
    EXPECT_EQ(src.Get("x"), 1);
    // For a plain vector the index does count: writing starts at 1 and slot 0 keeps its -1.
    std::vector<int> arr(3, -1);
    src.CopyTo(arr, 1);
    EXPECT_EQ(arr, (std::vector<int>{-1, 1, 2}));
}

TEST(KeyValueListTest, EnumerationFailsAfterAChangeButNotAfterAReplace) {
    KeyValueList<std::string, int> l;
    l.Set("a", 1);
    l.Set("b", 2);
    std::string seen;
    for (auto [k, v] : l) {
        // The text is built before the replacement, so the first pass still records a1 rather than
        // a5.
        seen += k + std::to_string(v);
        l.Set("a", 5); // replacing is allowed
    }
    EXPECT_EQ(seen, "a1b2");
    // Here the first pass sets "a!", a new key, so the list grows instead of replacing a value and
    // the walk refuses to go on.
    EXPECT_THROW(
        {
            for (auto [k, v] : l) l.Set(k + "!", v);
        },
        InvalidOperationError);
}

TEST(KeyValueListTest, UntypedOperationsRefuseWithTheirMessages) {
    KeyValueList<std::string, int> l;
    l.Set("a", 1);
    auto u = l.Untyped();
    EXPECT_EQ(u.Count(), 1);
    EXPECT_FALSE(u.IsFixedSize());
    EXPECT_EQ(What([&] { u.Add(1); }), "Use KeyValueList[key] = value or insert");
    EXPECT_EQ(What([&] { u.Insert(0, 1); }), "Use Insert(K key, V value) or Insert(KeyValuePair<K, V>)");
    EXPECT_EQ(What([&] { u.Remove(1); }), "Use Remove(K key)");
    // Checked by type, because this error carries an empty message.
    EXPECT_THROW(u.Contains(1), NotImplementedError);
    EXPECT_THROW(u.Get(0), NotImplementedError);
    EXPECT_THROW(u.SyncRoot(), NotImplementedError);
    // Removes the entry from l itself: the untyped object works on the list, not on a copy.
    u.RemoveAt(0);
    EXPECT_EQ(l.Count(), 0);
}

TEST(ReadOnlyDictionaryTest, ShowsLaterChangesAndRefusesItsOwn) {
    std::map<std::string, int> dict{{"a", 1}};
    ReadOnlyDictionary<std::string, int> view(dict);
    dict["b"] = 2;
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view["b"], 2);
    EXPECT_TRUE(view.Contains({"a", 1}));
    EXPECT_FALSE(view.Contains({"a", 2}));
    EXPECT_TRUE(view.IsReadOnly());
    EXPECT_EQ(view.Keys(), (std::vector<std::string>{"a", "b"}));
    // Unlike operator[] of std::map, a missing key throws and adds nothing, as the final size of 2
    // confirms.
    EXPECT_THROW(view["zz"], KeyNotFoundError);
    EXPECT_EQ(What([&] { view.Remove("a"); }), "This dictionary is read-only");
    EXPECT_EQ(What([&] { view.Add("c", 3); }), "This dictionary is read-only");
    EXPECT_EQ(What([&] { view.Set("a", 3); }), "This dictionary is read-only");
    EXPECT_EQ(What([&] { view.Clear(); }), "This dictionary is read-only");
    EXPECT_EQ(dict.size(), 2u);
}
