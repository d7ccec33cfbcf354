/*
 * Pins down the order and lifetime rules of the event dispatcher, with fresh dispatchers in each
 * test. Listeners are registered under a name and reached either at once by Trigger or later, when
 * DispatchPending works off what Dispatch has queued. Most listeners write to a shared log or
 * counter, so the expected values show both who ran and in what order. The later tests change,
 * queue or raise events from inside a running listener.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/toolkit/KelEventSystem.h"

using KelEventSystem::Dispatcher;

TEST(DispatcherTest, IdsCountUpFromTheFirstAndAreNeverReused) {
    Dispatcher d;
    int first = d.On("a", [] {});
    EXPECT_EQ(first, 4712);
    EXPECT_TRUE(d.Cancel(first));
    EXPECT_FALSE(d.Cancel(first));
    // The freed 4712 is not handed out again, so an old id cannot cancel a newer listener.
    EXPECT_EQ(d.On("b", [] {}), 4713);
}

TEST(DispatcherTest, ListenersRunNewestFirstAndFalseRemovesAfterOneCall) {
    Dispatcher d;
    std::vector<std::string> calls;
    d.On("go", [&] { calls.push_back("old"); });
    d.On("go", [&]() -> bool {
        calls.push_back("once");
        return false;
    });
    auto twice = [&] { calls.push_back("same"); };
    d.On("go", twice);
    d.On("go", twice);
    d.Trigger("go");
    // Registered as old, once, same, same, and walked backwards. The same callable registered
    // twice counts as two listeners.
    EXPECT_EQ(calls, (std::vector<std::string>{"same", "same", "once", "old"}));
    calls.clear();
    d.Trigger("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"same", "same", "old"}));

    Dispatcher only;
    int n = 0;
    // The comma counts the call and then answers false; with its sole listener removed, the event
    // name goes too.
    only.On("x", [&]() -> bool { return ++n, false; });
    only.Trigger("x");
    only.Trigger("x");
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(only.IsEventRegistered("x"));
    only.Trigger("never registered"); // nothing, nothing created
    EXPECT_FALSE(only.IsEventRegistered("never registered"));
}

TEST(DispatcherTest, TypedListenersGetTheStoredTypeOrTheDefault) {
    Dispatcher d;
    std::vector<std::string> got;
    d.On("v", [&](int i, std::string s, bool b) { got.push_back(std::to_string(i) + "|" + s + "|" + (b ? "t" : "f")); });
    d.Trigger("v", 7, "seven", true);
    // None of the three values has exactly the listener's type, so it sees 0, an empty string and
    // false, just as it does with no arguments.
    d.Trigger("v", 7L, 3.5, 1); // a long, a double and an int: no widening, no conversion
    d.Trigger("v");
    d.On("f", [&](float f) -> bool { return got.push_back(std::to_string(f)), true; });
    d.Trigger("f", 2); // an int is not a float
    EXPECT_EQ(got, (std::vector<std::string>{"7|seven|t", "0||f", "0||f", "0.000000"}));
}

TEST(DispatcherTest, ChangesDuringARaiseTakeEffectAtTheRightTime) {
    Dispatcher d;
    std::vector<std::string> calls;
    int older = d.On("go", [&] { calls.push_back("older"); });
    bool added = false;
    d.On("go", [&] {
        calls.push_back("adder");
        // The adder is newer and runs first, so older is cancelled before the walk reaches it. The
        // listener added below waits for the next raise, which it leads as the newest.
        d.Cancel(older);
        if (!added) {
            added = true;
            d.On("go", [&] { calls.push_back("late"); });
        }
    });
    d.Trigger("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    calls.clear();
    d.Trigger("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "adder"}));
}

TEST(DispatcherTest, PendingEventsGoInOrderIncludingThoseQueuedMeanwhile) {
    Dispatcher d;
    std::vector<std::string> calls;
    d.On("a", [&](int n) {
        calls.push_back("a" + std::to_string(n));
        // Queued during the drain, this b3 goes behind the waiting b2 and is still delivered by
        // the same call.
        if (n == 1) d.Dispatch("b", 3);
    });
    d.On("b", [&](int n) { calls.push_back("b" + std::to_string(n)); });
    d.Dispatch("a", 1);
    d.Dispatch("b", 2);
    EXPECT_TRUE(calls.empty());
    d.DispatchPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b2", "b3"}));
    EXPECT_EQ(d.PendingCount(), 0u);

    // Queued, then its only listener cancelled: no call, and the name leaves.
    Dispatcher c;
    int n = 0;
    int id = c.On("x", [&] { ++n; });
    c.Dispatch("x");
    c.Cancel(id);
    EXPECT_TRUE(c.IsEventRegistered("x"));
    c.DispatchPending();
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(c.IsEventRegistered("x"));
}

TEST(DispatcherTest, AFailingListenerEndsTheWalkAndKeepsTheQueue) {
    Dispatcher d;
    std::vector<std::string> calls;
    d.On("a", [&] { calls.push_back("a-old"); });
    // Newer than a-old, so it throws before that one runs. The failing event has already left the
    // queue, which leaves b as the one still pending.
    d.On("a", [&] { throw std::runtime_error("boom"); });
    d.On("b", [&] { calls.push_back("b"); });
    d.Dispatch("a");
    d.Dispatch("b");
    EXPECT_THROW(d.DispatchPending(), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(d.PendingCount(), 1u);
}

TEST(DispatcherTest, ANestedRaiseThatShortensTheListIsTolerated) {
    Dispatcher d;
    int calls = 0;
    d.On("n", [&]() -> bool { return ++calls, false; });
    d.On("n", [&]() -> bool { return ++calls, false; });
    bool nested = false;
    d.On("n", [&]() -> bool {
        ++calls;
        // The flag stops the inner raise from starting another. The count runs 1 for the outer
        // newest, 2 for the inner newest, 3 and 4 for the older two; the outer walk then finds
        // nobody left.
        if (!nested) {
            nested = true;
            d.Trigger("n"); // empties the list while the outer walk still has two entries ahead
        }
        return false;
    });
    d.Trigger("n");
    EXPECT_EQ(calls, 4); // the newest twice (outer and inner), the older two once, in the inner raise
    EXPECT_FALSE(d.IsEventRegistered("n"));
}
