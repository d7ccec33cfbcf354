/*
 * Owns the pools of the process in one map and finds the right one for each request. Calls that
 * name a pool go through Get, which also drops a pool whose holder object is gone; calls that pass
 * an object go through PoolOf, which asks the pools in turn. A pool pointer is therefore valid
 * only until its entry is erased or the map is cleared.
 */
#include "platform/pool/Pools.h"

#include <map>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {

// The map is built on first use, so it does not depend on the order in which static objects of
// different source files are set up.
std::map<std::string, std::unique_ptr<ObjectPool>>& All() {
    static std::map<std::string, std::unique_ptr<ObjectPool>> pools;
    return pools;
}

} // namespace

ObjectPool* Pools::Get(const std::string& poolName) {
    auto& all = All();
    auto it = all.find(poolName);
    if (it == all.end()) return nullptr;
    if (!it->second->holder()) { // its holder went away (Engine::Reset): the pool is gone
        all.erase(it);
        return nullptr;
    }
    return it->second.get();
}

ObjectPool* Pools::Create(const std::string& poolName) {
    if (ObjectPool* p = Get(poolName)) return p;
    auto pool = std::make_unique<ObjectPool>(poolName);
    ObjectPool* raw = pool.get();
    // Get has already erased an entry without a holder, so this never replaces a living pool.
    All()[poolName] = std::move(pool);
    return raw;
}

void Pools::DestroyPool(const std::string& poolName) {
    ObjectPool* p = Get(poolName);
    if (!p) return;
    if (GameObject* h = p->holder()) {
        // Spawned instances under the holder would go with it: keep them as plain roots.
        for (GameObject* g : p->SpawnedObjects())
            if (g->transform().parent() == &h->transform()) g->transform().SetParent(nullptr, false);
        Engine::Destroy(h);
    }
    // Erasing runs the pool's destructor, which also stops its waiting delayed despawns. The kept
    // objects no longer belong to any pool, so Despawn refuses them from here on.
    All().erase(poolName);
}

GameObject* Pools::Spawn(const std::string& poolName, const std::string& item, Transform* parent) {
    ObjectPool* p = Get(poolName);
    return p ? p->Spawn(item, parent) : nullptr;
}

ObjectPool* Pools::PoolOf(const GameObject* obj) {
    if (!obj) return nullptr;
    // Pools without a holder are skipped and not erased, since erasing here would break the loop
    // over the map.
    for (auto& [name, p] : All())
        if (p->holder() && p->Owns(obj)) return p.get();
    return nullptr;
}

bool Pools::Despawn(GameObject* obj, float delay) {
    ObjectPool* p = PoolOf(obj);
    if (!p) {
        Trace::Warning("Despawn: '" + (obj ? obj->name() : std::string("null")) + "' was not spawned by a pool");
        return false;
    }
    return p->Despawn(obj, delay);
}

void Pools::DespawnAll(const std::string& poolName) {
    if (ObjectPool* p = Get(poolName)) p->DespawnAll();
}

bool Pools::IsSpawned(const GameObject* obj) {
    ObjectPool* p = PoolOf(obj);
    return p && p->IsSpawned(obj);
}

// Only the pools and their records go. Holder objects are left to the engine's own reset.
void Pools::Reset() { All().clear(); }

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Objects, &drift::Pools::Reset);
} // namespace
