/*
 * Hands out instances of named templates and takes them back for reuse, so a despawned object is
 * activated again and not rebuilt. Spawn and Despawn work on one list of records, each holding an
 * object, its item name, a spawned flag and a generation number. The generation changes on every
 * spawn and despawn, which lets a delayed despawn tell whether its object has been handed back or
 * reused while it waited. Records of destroyed objects stay in the list until the next Spawn
 * clears them.
 */
#include "platform/pool/ObjectPool.h"

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {

// The arguments are taken by value because the routine outlives the call that started it and needs
// its own copies after the wait.
Routine DespawnLater(ObjectPool* pool, Ref<GameObject> obj, Ref<GameObject> holder, uint64_t generation, float delay,
                     std::shared_ptr<bool> poolAlive) {
    co_await Seconds(delay);
    // The shared flag is tested first: `pool` is a raw pointer and may only be used while the flag
    // still reads true.
    if (!*poolAlive || !obj || !holder) co_return;
    pool->DespawnIfGeneration(obj.Get(), generation);
}

} // namespace

ObjectPool::ObjectPool(std::string name) : name_(std::move(name)), alive_(std::make_shared<bool>(true)) {
    GameObject* h = GameObject::Create("Pool_" + name_);
    h->SetSurviveSceneLoad();
    holder_ = h;
}

// Stops the delayed despawns still waiting, which share this flag. The holder object is not
// destroyed here; Pools::DestroyPool does that.
ObjectPool::~ObjectPool() { *alive_ = false; }

// Adding an item under an existing name replaces its template, but instances already made keep
// their records and are still reused under that name.
void ObjectPool::AddItem(const std::string& item, std::shared_ptr<Template> tmpl) { items_[item] = Item{std::move(tmpl), {}}; }

void ObjectPool::AddItem(const std::string& item, const std::string& resourcePath) { items_[item] = Item{nullptr, resourcePath}; }

void ObjectPool::AddItem(const std::string& item, Template::Builder builder, bool rect) {
    items_[item] = Item{std::make_shared<Template>("Pool/" + name_ + "/" + item, item, std::move(builder), rect), {}};
}

bool ObjectPool::HasItem(const std::string& item) const { return items_.count(item) > 0; }

ObjectPool::PrefabDictionary ObjectPool::Prefabs() {
    PrefabDictionary out;
    for (const auto& [item, entry] : items_)
        if (auto tmpl = Resolve(item)) out.emplace(item, std::move(tmpl));
    return out;
}

std::shared_ptr<Template> ObjectPool::Resolve(const std::string& item) {
    auto it = items_.find(item);
    if (it == items_.end()) return nullptr;
    // The loaded template is kept, so the path is looked up once. A failed load leaves it null,
    // and the next call tries again.
    if (!it->second.tmpl && !it->second.path.empty()) it->second.tmpl = Resources::Load(it->second.path);
    return it->second.tmpl;
}

ObjectPool::Instance* ObjectPool::Find(const GameObject* obj) {
    for (auto& i : instances_)
        if (i.obj.Get() == obj) return &i;
    return nullptr;
}

const ObjectPool::Instance* ObjectPool::Find(const GameObject* obj) const {
    return const_cast<ObjectPool*>(this)->Find(obj);
}

// Only the root's placement is restored. Children and component state stay as the last user left
// them, so components have to reset themselves, for example in OnEnable.
void ObjectPool::ResetRoot(GameObject* obj, GameObject* proto) {
    if (!proto) return;
    Transform& t = obj->transform();
    const Transform& p = proto->transform();
    t.SetLocalRotation(p.localRotation());
    t.SetLocalScale(p.localScale());
    RectTransform* rt = obj->rectTransform();
    RectTransform* pr = proto->rectTransform();
    if (rt && pr) {
        rt->anchorMin = pr->anchorMin;
        rt->anchorMax = pr->anchorMax;
        rt->pivot = pr->pivot;
        rt->anchoredPosition = pr->anchoredPosition;
        rt->sizeDelta = pr->sizeDelta;
    } else {
        t.SetLocalPosition(p.localPosition());
    }
}

GameObject* ObjectPool::Spawn(const std::string& item, Transform* parent) {
    GameObject* holder = holder_.Get();
    if (!holder) return nullptr;
    // Drop records of instances destroyed elsewhere (spawned under a scene that unloaded).
    std::erase_if(instances_, [](const Instance& i) { return !i.obj; });
    auto tmpl = Resolve(item);
    if (!tmpl) return nullptr;
    Transform* where = parent ? parent : &holder->transform();
    // The first free record of the item wins. The object is parented and reset before SetActive,
    // so its OnEnable already sees the final parent and transform.
    for (auto& inst : instances_) {
        if (inst.spawned || inst.item != item) continue;
        GameObject* g = inst.obj.Get();
        inst.spawned = true;
        ++inst.generation;
        g->transform().SetParent(where, false);
        ResetRoot(g, tmpl->Prototype());
        g->SetActive(true);
        return g;
    }
    GameObject* g = tmpl->Instantiate(where);
    if (!g) return nullptr;
    g->SetActive(true);
    instances_.push_back(Instance{g, item, true, 1});
    return g;
}

bool ObjectPool::Despawn(GameObject* obj) {
    Instance* inst = Find(obj);
    if (!inst || !inst->spawned) return false;
    // The record is marked free before SetActive, so an OnDisable that despawns the same object
    // again just gets false. `inst` is not used after that call, because a callback that spawns
    // may grow the vector and move its records.
    inst->spawned = false;
    ++inst->generation;
    obj->SetActive(false);
    if (GameObject* h = holder_.Get()) obj->transform().SetParent(&h->transform(), false);
    return true;
}

// For example, a new instance has generation 1 and a delayed despawn remembers 1. A despawn makes
// it 2 and a respawn 3, so the late step finds 3 and leaves the object alone.
bool ObjectPool::DespawnIfGeneration(GameObject* obj, uint64_t generation) {
    Instance* inst = Find(obj);
    if (!inst || inst->generation != generation) return false;
    return Despawn(obj);
}

bool ObjectPool::Despawn(GameObject* obj, float delay) {
    if (delay <= 0) return Despawn(obj);
    Instance* inst = Find(obj);
    if (!inst || !inst->spawned) return false;
    // The generation is read now, not when the delay ends. Two delayed despawns of the same spawn
    // carry the same number, so the first to finish makes the other do nothing.
    Routines::Start(DespawnLater(this, obj, holder_, inst->generation, delay, alive_));
    return true;
}

void ObjectPool::DespawnAll() {
    // SpawnedObjects returns a separate list, so changes to the records during the loop do not
    // disturb it.
    for (GameObject* g : SpawnedObjects()) Despawn(g);
}

bool ObjectPool::IsSpawned(const GameObject* obj) const {
    const Instance* inst = Find(obj);
    return inst && inst->spawned && inst->obj;
}

bool ObjectPool::Owns(const GameObject* obj) const { return obj && Find(obj) != nullptr; }

std::vector<GameObject*> ObjectPool::SpawnedObjects() const {
    std::vector<GameObject*> out;
    for (auto& i : instances_)
        if (i.spawned && i.obj) out.push_back(i.obj.Get());
    return out;
}

size_t ObjectPool::FreeCount(const std::string& item) const {
    size_t n = 0;
    for (auto& i : instances_)
        if (!i.spawned && i.obj && i.item == item) ++n;
    return n;
}

} // namespace drift
