#pragma once
#include <string>

#include "platform/pool/ObjectPool.h"

namespace drift {

// The named object pools of the process ("CommonUI", "GameCar", ...).
class Pools {
public:
    // Creates the pool (or returns the existing one).
    static ObjectPool* Create(const std::string& poolName);
    static ObjectPool* Get(const std::string& poolName);
    static bool PoolExists(const std::string& poolName) { return Get(poolName) != nullptr; }
    // Destroys the pool's holder with its free instances; spawned ones stay where they are.
    static void DestroyPool(const std::string& poolName);

    // Null when the pool or the item is missing.
    static GameObject* Spawn(const std::string& poolName, const std::string& item, Transform* parent = nullptr);
    // Returns a spawned object to the pool that made it, now or after `delay`
    // seconds of scaled time. False (with a warning) for an object no pool spawned.
    static bool Despawn(GameObject* obj, float delay = 0);
    static void DespawnAll(const std::string& poolName);
    static bool IsSpawned(const GameObject* obj);
    // The pool that made `obj`, or null.
    static ObjectPool* PoolOf(const GameObject* obj);

    // Forgets every pool (test fixtures, after Engine::Reset).
    static void Reset();
};

} // namespace drift
