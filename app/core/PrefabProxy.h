#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Core.h"

// A lazy holder of one copy of a template: the template is loaded when first
// needed, and at most one copy exists until it is despawned.
class PrefabProxy {
public:
    PrefabProxy() = default;
    explicit PrefabProxy(std::string prefab) : prefabPath(std::move(prefab)) {}

    // Resources-folder path of the template.
    std::string prefabPath;

    // Loads the template if none is held; its component T (T may be
    // drift::GameObject), read from the inspectable prototype, or empty.
    template <class T>
    T* GetPrefab() {
        if (!_goPrefab && !prefabPath.empty()) _goPrefab = drift::Resources::Load(prefabPath);
        if (!_goPrefab) return nullptr;
        return ComponentOf<T>(_goPrefab->Prototype());
    }

    // Makes the copy if there is none (a given `parent` replaces the stored one)
    // and returns its T, or empty when there is no copy.
    template <class T>
    T* Spawn(bool active, drift::Transform* parent = nullptr) {
        if (parent) SetParent(parent);
        if (!_instance && !_goPrefab) GetPrefab<T>();
        if (!_instance && _goPrefab) Spawn(active);
        return _instance ? ComponentOf<T>(_instance.Get()) : nullptr;
    }
    // The spawn step: the existing copy, or a new one named after the template,
    // under the stored parent with a zeroed local placement.
    drift::GameObject* Spawn(bool active, drift::Transform* parent = nullptr);
    // Destroys the copy, if there is one; the next Spawn makes a new one.
    void Despawn();

    drift::GameObject* instance() const { return _instance.Get(); }

private:
    template <class T>
    static T* ComponentOf(drift::GameObject* go) {
        if constexpr (std::is_same_v<T, drift::GameObject>) return go;
        else return go->GetComponent<T>();
    }
    void SetParent(drift::Transform* parent) { _parent = parent->gameObject(); }

    std::shared_ptr<drift::Template> _goPrefab;
    drift::Ref<drift::GameObject> _parent;
    drift::Ref<drift::GameObject> _instance;
};
