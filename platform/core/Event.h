#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace drift {

// Identity of a handler, so that removal works like a delegate list: the last
// occurrence with the same target and method is removed.
struct HandlerKey {
    const void* target = nullptr;
    uint64_t method[2] = {0, 0};
    uint64_t id = 0; // non-zero for handlers added without a method identity
    bool operator==(const HandlerKey& o) const {
        return target == o.target && method[0] == o.method[0] && method[1] == o.method[1] && id == o.id;
    }
};

class Subscription;

// A multicast event with delegate semantics: handlers run synchronously in
// subscription order, duplicates allowed, Remove drops the last occurrence,
// Invoke runs over a snapshot (handlers may add or remove during the call).
// Handlers whose Subscription token was destroyed are never called, even from
// a snapshot taken before, so a destroyed object is never reached.
template <class... Args>
class Event {
    struct Entry {
        HandlerKey key;
        std::function<void(Args...)> fn;
        std::shared_ptr<bool> live; // cleared when its token goes away
    };
    struct Impl {
        std::vector<std::shared_ptr<Entry>> entries;
        uint64_t nextId = 1;
        // killLive: also silence the handler in snapshots already taken (token removal).
        void RemoveLast(const HandlerKey& k, bool killLive = false) {
            for (size_t i = entries.size(); i-- > 0;)
                if (entries[i]->key == k) {
                    if (killLive) *entries[i]->live = false;
                    entries.erase(entries.begin() + static_cast<long>(i));
                    return;
                }
        }
    };

public:
    Event() : impl_(std::make_shared<Impl>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // A member-function handler, removable with the same (object, method).
    template <class T, class M>
    void Add(T* target, M method) {
        HandlerKey k = KeyOf(target, method);
        AddEntry(k, [target, method](Args... a) { (target->*method)(a...); });
    }
    template <class T, class M>
    void Remove(T* target, M method) { impl_->RemoveLast(KeyOf(target, method)); }

    // A free handler; returns its key for Remove.
    HandlerKey Add(std::function<void(Args...)> fn) {
        HandlerKey k;
        k.id = impl_->nextId++;
        AddEntry(k, std::move(fn));
        return k;
    }
    void Remove(const HandlerKey& k) { impl_->RemoveLast(k); }

    // A scoped handler: removed when the returned token is destroyed or reset.
    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> fn);

    void Invoke(Args... args) const {
        auto snapshot = impl_->entries;
        for (auto& e : snapshot)
            if (*e->live) e->fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }
    size_t Count() const { return impl_->entries.size(); }
    bool Empty() const { return impl_->entries.empty(); }
    void Clear() {
        for (auto& e : impl_->entries) *e->live = false;
        impl_->entries.clear();
    }

private:
    template <class T, class M>
    static HandlerKey KeyOf(T* target, M method) {
        static_assert(sizeof(M) <= sizeof(HandlerKey::method));
        HandlerKey k;
        k.target = target;
        std::memcpy(k.method, &method, sizeof(M));
        return k;
    }
    void AddEntry(const HandlerKey& k, std::function<void(Args...)> fn) {
        impl_->entries.push_back(std::make_shared<Entry>(Entry{k, std::move(fn), std::make_shared<bool>(true)}));
    }
    std::shared_ptr<Impl> impl_;
};

// Unsubscribes its handler when destroyed; safe if the event is gone first.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    Subscription(Subscription&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) { Reset(); remove_ = std::move(o.remove_); o.remove_ = nullptr; }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() { if (remove_) { auto r = std::move(remove_); remove_ = nullptr; r(); } }
    explicit operator bool() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

template <class... Args>
Subscription Event<Args...>::Subscribe(std::function<void(Args...)> fn) {
    HandlerKey k = Add(std::move(fn));
    std::weak_ptr<Impl> weak = impl_;
    return Subscription([weak, k] { if (auto impl = weak.lock()) impl->RemoveLast(k, true); });
}

} // namespace drift
