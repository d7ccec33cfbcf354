#pragma once
#include <memory>
#include <string>

namespace drift {

// Shared liveness flag of an engine object, so weak references can tell a
// destroyed object from a live one without touching freed memory.
struct ObjectLife {
    bool alive = true;
    bool destroyRequested = false;
};

// Base of scene objects and components: identity and liveness.
class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once destroy was requested (the object is gone for queries) or done.
    bool IsAlive() const { return life_->alive && !life_->destroyRequested; }
    const std::shared_ptr<ObjectLife>& Life() const { return life_; }
    uint64_t InstanceId() const { return reinterpret_cast<uintptr_t>(life_.get()); }

private:
    std::shared_ptr<ObjectLife> life_;
};

// A weak reference to an object (scene object or component): empty once the
// object was destroyed or its destruction requested, like a fake null.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.GetUnchecked()), life_(o.LifeToken()) {}

    T* Get() const { return (life_ && life_->alive && !life_->destroyRequested) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { ptr_ = nullptr; life_.reset(); }

    T* GetUnchecked() const { return ptr_; }
    const std::shared_ptr<ObjectLife>& LifeToken() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

} // namespace drift
