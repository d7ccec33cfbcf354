#pragma once
#include <string>

#include "app/core/SingletonSlots.h"
#include "platform/core/Core.h"

// Base of lazily created persistent components (the task host, the developer
// overlays). `Instance` takes the scene object named after the type, else the
// template "Prefab/Instance/" + name, else a new object; the component is
// initialised once and kept across scene loads. Once a component of the type
// has been destroyed, `Instance` yields nothing for the rest of the process.
//
// T declares its name: `static constexpr const char* SingletonName = "KelCoroutine";`
// (never a compiler type name: it names scene objects and resource paths).
template <class T>
class MonoSingleton : public drift::Component {
public:
    static T* Instance() {
        Track();
        if (applicationIsQuitting) return nullptr;
        if (instance) return instance.Get();
        if (instance.LifeToken()) {
            // Destroy was requested but the object is not gone yet: it is gone for us.
            applicationIsQuitting = true;
            instance.Reset();
            return nullptr;
        }
        const std::string name = T::SingletonName;
        drift::GameObject* go = drift::Engine::Find(name);
        if (!go) {
            if (auto tmpl = drift::Resources::Load("Prefab/Instance/" + name)) go = tmpl->Instantiate();
        }
        T* component = nullptr;
        if (go) {
            go->SetName(name);
            component = go->template GetComponent<T>();
        } else {
            go = drift::GameObject::Create(name);
            component = go->template AddComponent<T>();
        }
        instance = component;
        if (instance) {
            // Wake-up has normally run Init already; this catches a component that has not woken.
            if (!instance->IsInit()) instance->Init();
            if (instance->Persistant()) go->SetSurviveSceneLoad();
        }
        return instance.Get();
    }

    bool IsInit() const { return intiObj; }

    // Clears the slots, the "gone for good" flag included (tests; see SingletonSlots).
    static void ResetStatics() {
        instance.Reset();
        applicationIsQuitting = false;
    }

    // Wake-up step: the first to wake registers; every wake runs Init of the
    // registered component once per waking component; the object always
    // survives scene loads, whatever Persistant answers.
    void Awake() override {
        Track();
        if (!instance) instance = static_cast<T*>(this);
        if (!intiObj) {
            if (instance) instance->Init();
            intiObj = true;
        }
        gameObject()->SetSurviveSceneLoad();
    }
    void Start() override {}
    virtual void Init() {}
    // Whether Instance also keeps the object it found or created across scene loads.
    virtual bool Persistant() { return true; }
    // Destruction step: whatever destroyed it, the type is done for the process.
    void OnDestroy() override {
        instance.Reset();
        applicationIsQuitting = true;
    }
    void OnApplicationQuit() override {}

protected:
    bool intiObj = false;

private:
    static void Track() {
        static const bool tracked = (SingletonSlots::Track(&ResetStatics), true);
        (void)tracked;
    }
    static inline drift::Ref<T> instance;
    static inline bool applicationIsQuitting = false;
};
