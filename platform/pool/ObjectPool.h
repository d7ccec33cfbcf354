#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"

namespace drift {

// One named pool: item templates by name, and the instances made from them.
// Free instances wait deactivated under the pool's holder object, which
// survives scene loads. Spawning activates an instance (its OnEnable runs on
// every spawn); despawning deactivates it (OnDisable) and moves it back under
// the holder. Reached through Pools.
class ObjectPool {
public:
    explicit ObjectPool(std::string name);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    const std::string& name() const { return name_; }
    GameObject* holder() const { return holder_.Get(); }

    // An item made from a template, from the template at a resource path
    // (looked up on first spawn), or from a builder (like Resources::RegisterTemplate).
    void AddItem(const std::string& item, std::shared_ptr<Template> tmpl);
    void AddItem(const std::string& item, const std::string& resourcePath);
    void AddItem(const std::string& item, Template::Builder builder, bool rect = false);
    bool HasItem(const std::string& item) const;
    // The pool's templates by item name (items of a resource path resolved; one that does not
    // resolve is left out).
    using PrefabDictionary = std::map<std::string, std::shared_ptr<Template>>;
    PrefabDictionary Prefabs();

    // Activates a free instance of the item (or makes one) under `parent` (the
    // holder when null) with its root transform as the template has it; null when
    // the item is unknown.
    GameObject* Spawn(const std::string& item, Transform* parent = nullptr);
    // Deactivates the instance and puts it back under the holder; false when it
    // is not a spawned instance of this pool.
    bool Despawn(GameObject* obj);
    // Despawns `delay` seconds (scaled time) from now; a despawn or respawn in the
    // meantime cancels it.
    bool Despawn(GameObject* obj, float delay);
    void DespawnAll();
    bool IsSpawned(const GameObject* obj) const;
    bool Owns(const GameObject* obj) const;
    std::vector<GameObject*> SpawnedObjects() const;
    size_t SpawnedCount() const { return SpawnedObjects().size(); }
    size_t FreeCount(const std::string& item) const;
    // The delayed despawn's step: only if nothing spawned or despawned it since.
    bool DespawnIfGeneration(GameObject* obj, uint64_t generation);

private:
    struct Instance {
        Ref<GameObject> obj;
        std::string item;
        bool spawned = false;
        uint64_t generation = 0; // bumped on every spawn and despawn; delayed despawns check it
    };
    struct Item {
        std::shared_ptr<Template> tmpl;
        std::string path; // resolved through Resources on first use
    };
    Instance* Find(const GameObject* obj);
    const Instance* Find(const GameObject* obj) const;
    std::shared_ptr<Template> Resolve(const std::string& item);
    static void ResetRoot(GameObject* obj, GameObject* prototype);
    friend class Pools;

    std::string name_;
    Ref<GameObject> holder_;
    std::unordered_map<std::string, Item> items_;
    std::vector<Instance> instances_;
    std::shared_ptr<bool> alive_; // delayed despawns outlive neither the pool nor a reset
};

} // namespace drift
