#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace drift {

class GameObject;
class Transform;
class RectTransform;

// Base of every behaviour on a scene object. Lifecycle, in order: Awake (once,
// when the object is first active in the hierarchy), OnEnable (each time it
// becomes enabled and active), Start (once, before its first Update), Update,
// LateUpdate, OnDisable, OnDestroy; plus OnApplicationPause and OnApplicationQuit.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    RectTransform* rectTransform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Routines owned by this component: stopped when its object is deactivated
    // or destroyed, not when the component is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle) { Routines::Stop(handle); }
    void StopAllRoutines() { Routines::StopAllOf(this); }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Lifecycle steps.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // OnEnable ran and OnDisable has not yet
    bool updates_ = true;       // has an Update/LateUpdate worth calling (all do by default)
};

} // namespace drift
