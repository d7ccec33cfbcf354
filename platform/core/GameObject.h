#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace drift {

enum class HideFlags : uint8_t { None = 0, Hidden = 1 };

// A scene object: name, tag, layer, active flag, transform and components.
// Objects are owned by the engine; game code holds raw pointers within a frame
// and Ref<GameObject> across frames.
class GameObject : public Object {
public:
    // Creates an active object (under `parent` if given). With `rect` it carries a RectTransform.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr, bool rect = false);
    static GameObject* CreateUI(const std::string& name, Transform* parent = nullptr) { return Create(name, parent, true); }

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    Transform& transform() const { return *transform_; }
    RectTransform* rectTransform() const { return transform_->AsRect(); }
    // Turns this object's transform into a RectTransform (keeps parent, children and local values).
    RectTransform& EnsureRectTransform();

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](GameObject* g) {
            if (!found) found = g->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](GameObject* g) {
            for (auto* t : g->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_.get(); t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Survives scene loads (set on a root object; children go with it).
    void SetSurviveSceneLoad(bool v = true) { surviveLoad_ = v; }
    bool survivesSceneLoad() const { return surviveLoad_; }
    // Hidden objects are created by code, never listed by queries and never unloaded.
    void SetHideFlags(HideFlags f) { hideFlags_ = f; }
    bool hidden() const { return hideFlags_ == HideFlags::Hidden; }
    bool isTemplatePrototype() const { return prototype_; }

    // Visits this object and its descendants depth-first in sibling order; the
    // visitor returns false to stop. Inactive subtrees are skipped unless asked.
    template <class F>
    void VisitTree(bool includeInactive, F&& f) const {
        VisitImpl(const_cast<GameObject*>(this), includeInactive, f);
    }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject(std::string name, bool rect);
    void Attach(std::unique_ptr<Component> c);

    template <class F>
    static bool VisitImpl(GameObject* g, bool includeInactive, F& f) {
        if (!includeInactive && !g->activeInHierarchy()) return true;
        if (!g->IsAlive()) return true;
        if (!f(g)) return false;
        for (Transform* c : g->transform_->children())
            if (!VisitImpl(c->gameObject(), includeInactive, f)) return false;
        return true;
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool surviveLoad_ = false;
    bool prototype_ = false;       // a template's inspectable prototype: no lifecycle
    HideFlags hideFlags_ = HideFlags::None;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

} // namespace drift
