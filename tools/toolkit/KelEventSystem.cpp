/*
 * Delivers named events to registered listeners, either at once or from a queue. Each event name
 * maps to a list of ids and each id to a listener record, so cancelling only has to erase the id's
 * record, and Call sweeps out stale ids as it meets them. Queue entries and the records of
 * listeners that ended by returning false are recycled through free lists.
 */
#include "tools/toolkit/KelEventSystem.h"

namespace KelEventSystem {

Dispatcher::Dispatched& Dispatcher::Dispatched::Set(std::string eventName, std::any a1, std::any a2, std::any a3) {
    mEventName = std::move(eventName);
    mArg1 = std::move(a1);
    mArg2 = std::move(a2);
    mArg3 = std::move(a3);
    return *this;
}

int32_t Dispatcher::Register(const std::string& eventName, KelTool::UntypedAction action) {
    int32_t id = ++mNextListenID;
    std::shared_ptr<Listen> listen;
    if (!mFreeListen.empty()) {
        listen = std::move(mFreeListen.back());
        mFreeListen.pop_back();
    } else {
        listen = std::make_shared<Listen>();
    }
    // A recycled record gets a fresh id, so an old id cannot reach the new listener.
    listen->mID = id;
    listen->mAction = std::move(action);
    mRegistered[id] = std::move(listen);
    auto& list = mRegisteredEvents[eventName];
    if (!list) list = std::make_shared<IdList>();
    list->push_back(id);
    return id;
}

void Dispatcher::Enqueue(const std::string& eventName, std::any a1, std::any a2, std::any a3) {
    std::unique_ptr<Dispatched> d;
    if (!mFreeDispatch.empty()) {
        d = std::move(mFreeDispatch.back());
        mFreeDispatch.pop_back();
    } else {
        d = std::make_unique<Dispatched>();
    }
    d->Set(eventName, std::move(a1), std::move(a2), std::move(a3));
    mDispatched.push_back(std::move(d));
}

void Dispatcher::DispatchPending() {
    while (!mDispatched.empty()) {
        std::unique_ptr<Dispatched> d = std::move(mDispatched.front());
        // The event leaves the queue before delivery, so if a listener throws, it is not delivered
        // again by the next call.
        mDispatched.pop_front();
        Call(d->mEventName, d->mArg1, d->mArg2, d->mArg3);
        mFreeDispatch.push_back(std::move(d));
    }
}

bool Dispatcher::Cancel(int32_t listenerID) { return mRegistered.erase(listenerID) > 0; }

void Dispatcher::Call(const std::string& eventName, const std::any& a1, const std::any& a2, const std::any& a3) {
    auto found = mRegisteredEvents.find(eventName);
    if (found == mRegisteredEvents.end()) return;
    std::shared_ptr<IdList> list = found->second;
    // Walking backwards means that erasing entry i shifts only entries already visited. Barring
    // nested deliveries, listeners added during the walk land behind it and wait for the next
    // event.
    for (size_t i = list->size(); i-- > 0;) {
        if (i >= list->size()) continue; // a nested delivery shortened the list
        int32_t id = (*list)[i];
        auto reg = mRegistered.find(id);
        if (reg == mRegistered.end()) {
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::shared_ptr<Listen> listen = reg->second; // alive even if the listener cancels itself
        if (listen->mAction(a1, a2, a3)) continue;
        auto again = mRegistered.find(id);
        // The listener may have been cancelled while it ran, or removed by a nested delivery.
        // Checking that the id still maps to this record keeps it from entering the free list
        // twice.
        if (again != mRegistered.end() && again->second == listen) {
            mRegistered.erase(again);
            listen->mAction = nullptr;
            mFreeListen.push_back(std::move(listen));
        }
        // The position is checked again because a nested delivery may have shifted the ids.
        if (i < list->size() && (*list)[i] == id) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    }
    auto now = mRegisteredEvents.find(eventName);
    // The name is dropped only if it still maps to this list; a nested delivery may have removed
    // it and a later registration started a new one.
    if (list->empty() && now != mRegisteredEvents.end() && now->second == list) mRegisteredEvents.erase(now);
}

} // namespace KelEventSystem
