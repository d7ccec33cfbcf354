#pragma once
#include "app/core/SingletonSlots.h"
#include "platform/core/Core.h"

// Base of scene-wide single components (the dialog manager, the application
// controller, the data table...). `Instance` finds the component placed in a
// scene or template, or creates a hidden object carrying one; a second copy
// destroys its own object when it wakes.
template <class T>
class Singleton : public drift::Component {
public:
    static T* Instance() {
        Track();
        if (!instance) {
            if (T* found = drift::Engine::FindObjectOfType<T>()) instance = found;
        }
        if (!instance) {
            // Hidden and kept across scene loads: never listed, never unloaded.
            drift::GameObject* go = drift::GameObject::Create("");
            go->SetHideFlags(drift::HideFlags::Hidden);
            go->SetSurviveSceneLoad();
            instance = go->template AddComponent<T>();
        }
        return instance.Get();
    }

    // The registered component, without creating one (may be empty).
    static T* Registered() { return instance.Get(); }

    // Clears the slot (tests; see SingletonSlots).
    static void ResetStatics() { instance.Reset(); }

    // Wake-up step. Subclasses that add their own must call this first.
    void Awake() override {
        Track();
        T* self = static_cast<T*>(this);
        if (!instance) {
            instance = self;
        } else if (instance.Get() != self) {
            // A component that Instance already registered by search keeps itself:
            // every caller of Instance expects a living component.
            drift::Engine::Destroy(gameObject());
        }
    }

private:
    static void Track() {
        static const bool tracked = (SingletonSlots::Track(&ResetStatics), true);
        (void)tracked;
    }
    static inline drift::Ref<T> instance;
};
