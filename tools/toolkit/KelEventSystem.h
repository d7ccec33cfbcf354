#pragma once
#include <any>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "tools/toolkit/UntypedArgs.h"

namespace KelEventSystem {

using KelTool::ToArg;

// String-keyed events with listeners of up to three typed arguments, raised at
// once (Trigger) or queued until DispatchPending. Listeners are called newest
// first; one that returns false is removed after that call. Ids start at 4712
// and are never reused. Single-threaded: no locks.
class Dispatcher {
public:
    struct Listen {
        int32_t mID = 0;
        KelTool::UntypedAction mAction;
    };
    struct Dispatched {
        std::string mEventName;
        std::any mArg1, mArg2, mArg3;
        Dispatched& Set(std::string eventName, std::any a1, std::any a2, std::any a3);
    };

    // Registers `listener` (no arguments, or one to three typed arguments;
    // returning a flag or nothing) under the name and returns its id. A value
    // of another type than the declared one, or no value, arrives as the
    // type's default.
    template <class F>
    int32_t On(const std::string& eventName, F&& listener) {
        return Register(eventName, KelTool::WrapTyped(std::forward<F>(listener)));
    }

    template <class... P>
    void Trigger(const std::string& eventName, P&&... params) {
        static_assert(sizeof...(P) <= 3, "at most three parameters");
        std::any a[3] = {ToArg(std::forward<P>(params))...};
        Call(eventName, a[0], a[1], a[2]);
    }

    template <class... P>
    void Dispatch(const std::string& eventName, P&&... params) {
        static_assert(sizeof...(P) <= 3, "at most three parameters");
        std::any a[3] = {ToArg(std::forward<P>(params))...};
        Enqueue(eventName, std::move(a[0]), std::move(a[1]), std::move(a[2]));
    }

    // Delivers queued events oldest first, also those queued meanwhile, until
    // the queue is empty. A listener's error ends the call; the rest stay queued.
    void DispatchPending();

    // Removes the listener; its id leaves the event's list at the next delivery.
    bool Cancel(int32_t listenerID);

    // Whether the event name is in the registry (ids registered and not yet
    // found empty by a delivery).
    bool IsEventRegistered(const std::string& eventName) const { return mRegisteredEvents.contains(eventName); }
    size_t PendingCount() const { return mDispatched.size(); }

private:
    using IdList = std::vector<int32_t>;

    int32_t Register(const std::string& eventName, KelTool::UntypedAction action);
    void Enqueue(const std::string& eventName, std::any a1, std::any a2, std::any a3);
    void Call(const std::string& eventName, const std::any& a1, const std::any& a2, const std::any& a3);

    // Lists are shared so a nested delivery that drops the name leaves the outer walk a live list.
    std::unordered_map<std::string, std::shared_ptr<IdList>> mRegisteredEvents;
    std::unordered_map<int32_t, std::shared_ptr<Listen>> mRegistered;
    std::vector<std::shared_ptr<Listen>> mFreeListen;
    std::vector<std::unique_ptr<Dispatched>> mFreeDispatch;
    std::deque<std::unique_ptr<Dispatched>> mDispatched;
    int32_t mNextListenID = 4711;
};

} // namespace KelEventSystem
