/*
 * Checks how an event treats its handler list when handlers repeat, leave or join, also in the
 * middle of a call. The handlers write to a log or counter local to the test, so the order and
 * number of calls can be compared exactly. The last test ties a handler's life to a token instead
 * of an explicit removal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"

using namespace drift;

namespace {
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void On(int v) { log->push_back(name + std::to_string(v)); }
};
} // namespace

TEST(EventTest, DelegateOrderDuplicatesAndRemoveLast) {
    std::vector<std::string> log;
    Event<int> ev;
    Listener a{&log, "a"}, b{&log, "b"};
    ev.Add(&a, &Listener::On);
    ev.Add(&b, &Listener::On);
    ev.Add(&a, &Listener::On);
    ev.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));
    log.clear();
    ev.Remove(&a, &Listener::On); // the last occurrence goes
    ev.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2"}));
    ev.Remove(&b, &Listener::On);
    ev.Remove(&b, &Listener::On); // not there: harmless
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(EventTest, InvokeRunsOverASnapshot) {
    Event<> ev;
    std::vector<std::string> log;
    HandlerKey second;
    // The handler captures first by reference, so it reads the key that Add returns here; Invoke
    // must come later.
    HandlerKey first = ev.Add([&] {
        log.push_back("first");
        ev.Remove(first); // unsubscribing during the call
        ev.Add([&] { log.push_back("added"); });
    });
    second = ev.Add([&] { log.push_back("second"); });
    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"second", "added"}));
}

TEST(EventTest, ScopedSubscriptionIsNeverCalledAfterItGoes) {
    Event<int> ev;
    int calls = 0;
    auto token = std::make_unique<Subscription>();
    // Added before the counting handler, so it runs first and drops a handler that is still due in
    // the same Invoke.
    ev.Add([&](int) { token.reset(); }); // destroys the token during the invoke
    *token = ev.Subscribe([&](int) { ++calls; });
    ev.Invoke(0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ev.Count(), 1u);

    Subscription outlives;
    {
        Event<int> shortLived;
        outlives = shortLived.Subscribe([](int) {});
    }
    outlives.Reset(); // the event is gone: nothing to touch
}
