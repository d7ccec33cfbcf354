/*
 * Owns every scene object of the process and drives its life, from creation through wake-up,
 * enabling and frame steps to destruction. GameObject and Component methods change their own flags
 * and links, then call into Engine, which decides from those flags which lifecycle callbacks are
 * due. All of them work on one World record, whose lists callbacks may change while a step is
 * walking them. So removal only nulls a slot, destroyed objects stay in memory until a frame step
 * ends, and objects built inside a construction scope wait for its end. StepFrame runs the parts
 * of a frame in a fixed order, and the loops near the end only decide when to call it.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/DebugDraw.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {

struct World {
    // The owning list: resetting a slot deletes the object, together with the components it holds.
    std::vector<std::unique_ptr<GameObject>> objects;   // creation order; null slots compacted at frame end
    // Borrowed pointers, owned by each object's components_. A component must be unlisted before
    // it is freed, or the frame loops would reach freed memory.
    std::vector<Component*> components;                  // creation order; null slots compacted at frame end
    // What became active inside a construction scope, in the order it happened: a
    // component attached (root empty) or an existing tree activated (component null).
    // Both get their Awake/OnEnable when the outermost scope ends.
    struct Pending {
        Ref<Component> component;
        Ref<GameObject> root;
    };
    std::vector<Pending> pending;
    // Requests made by Destroy, carried out by RunDeferredDestroys.
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    // While set, each object that gets registered is marked as a hidden prototype.
    bool prototypeBuild = false;
    Event<> hooks[3];
    // Inside a frame step, objects destroyed at once (a scene load, DestroyImmediate) may
    // be the very component whose code is running: they are dead at once but their
    // memory is freed when the step ends, and the lists are compacted only at step 8.
    int frameDepth = 0;
    std::vector<std::unique_ptr<GameObject>> graveyard;
};

// Built on the first call, so code that runs during static initialisation can already add hooks.
World& W() {
    static World w;
    return w;
}

// Appends a parent before its children. DestroyNow relies on this order: walking the result
// backwards reaches children first.
void CollectTree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (Transform* c : g->transform().children()) CollectTree(c->gameObject(), out);
}

void CompactComponents() {
    if (W().frameDepth > 0) return; // a step may be iterating the list: step 8 compacts
    auto& v = W().components;
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
}

void CompactObjects() {
    if (W().frameDepth > 0) return;
    auto& v = W().objects;
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
}

// Nulls the slot instead of erasing it, so the indices of a frame loop that is running stay right.
// A waiting wake-up of the component is dropped too.
void Unlist(Component* c) {
    auto& v = W().components;
    auto it = std::find(v.begin(), v.end(), c);
    if (it != v.end()) *it = nullptr;
    // Compared through GetUnchecked, because the Ref already reads as empty once destruction was
    // requested.
    std::erase_if(W().pending, [c](const World::Pending& p) { return p.component.GetUnchecked() == c; });
}

} // namespace

// ---------------- GameObject ----------------

GameObject::GameObject(std::string name, bool rect) : name_(std::move(name)) {
    if (rect) transform_ = std::make_unique<RectTransform>(this);
    else transform_ = std::make_unique<Transform>(this);
}

GameObject::~GameObject() = default;

// The world list takes ownership in Register, so the returned pointer is borrowed. An object
// created under a prototype parent becomes a prototype before it is attached, which makes
// ActivateTree and Attach leave its components asleep.
GameObject* GameObject::Create(const std::string& name, Transform* parent, bool rect) {
    auto* g = new GameObject(name, rect);
    Engine::Register(g);
    if (parent) {
        if (parent->gameObject()->prototype_) { g->prototype_ = true; g->hideFlags_ = HideFlags::Hidden; }
        g->transform_->SetParent(parent, false);
    }
    return g;
}

// An object counts as active only if it and each of its ancestors have activeSelf_ set; the walk
// ends at the first one that does not.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_.get(); t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

// Callbacks follow the effective state, not the object's own flag. Switching a child on under an
// inactive parent gives was = false and now = false, so nothing runs until the parent is
// activated.
void GameObject::SetActive(bool value) {
    if (value == activeSelf_) return;
    bool was = activeInHierarchy();
    activeSelf_ = value;
    bool now = activeInHierarchy();
    if (was && !now) Engine::DeactivateTree(this);
    else if (!was && now) Engine::ActivateTree(this);
}

// Replaces the plain transform by a RectTransform at a new address, so pointers and references to
// the old one are invalid afterwards. A local position of (10, 20, 5) is kept and also gives an
// anchored position of (10, 20). An object that already has a RectTransform is left as it is.
RectTransform& GameObject::EnsureRectTransform() {
    if (auto* r = transform_->AsRect()) return *r;
    auto rect = std::make_unique<RectTransform>(this);
    Transform* old = transform_.get();
    rect->localPosition_ = old->localPosition_;
    rect->anchoredPosition = {old->localPosition_.x, old->localPosition_.y};
    rect->localRotation_ = old->localRotation_;
    rect->localScale_ = old->localScale_;
    rect->parent_ = old->parent_;
    rect->children_ = old->children_;
    // The new transform takes the old one's slot in the parent's list, which keeps the order of
    // the siblings.
    if (rect->parent_)
        std::replace(rect->parent_->children_.begin(), rect->parent_->children_.end(), old, static_cast<Transform*>(rect.get()));
    // Parent and children must point to the new transform before the assignment below frees the
    // old one.
    for (Transform* c : rect->children_) c->parent_ = rect.get();
    transform_ = std::move(rect);
    return *transform_->AsRect();
}

// Takes ownership, then decides when the component wakes: not at all on a prototype, at scope end
// during construction, at once on an active object, and otherwise when ActivateTree reaches it.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (prototype_) return;
    Engine::RegisterComponent(raw);
    if (Engine::InConstruction()) {
        W().pending.push_back({raw, nullptr});
        return;
    }
    if (activeInHierarchy() && IsAlive()) {
        // Set before the call, so that an activation triggered from inside Awake cannot run Awake
        // again.
        raw->awoken_ = true;
        raw->Awake();
        // Everything is checked again because Awake may have disabled, deactivated or destroyed
        // the component, or already caused its OnEnable.
        if (raw->enabled_ && raw->IsAlive() && activeInHierarchy() && !raw->enableCalled_) {
            raw->enableCalled_ = true;
            raw->OnEnable();
        }
    }
}

// ---------------- Component ----------------

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
RectTransform* Component::rectTransform() const { return gameObject_->rectTransform(); }
const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && IsAlive() && gameObject_->activeInHierarchy();
}

// On an inactive object only the flag changes; OnEnable then comes from the later activation,
// which reads enabled_.
void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (value) Engine::EnableComponent(this);
    else Engine::DisableComponent(this);
}

// Needs a living, active object but not an enabled component. Likewise, disabling the component
// leaves its routines running, while deactivating the object stops them. A refusal returns an
// empty handle.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_->activeInHierarchy() || !IsAlive()) {
        Trace::Warning("routine not started: object '" + gameObject_->name() + "' is inactive");
        return {};
    }
    return Routines::StartOwned(this, std::move(routine));
}

// ---------------- Engine ----------------

void Engine::Register(GameObject* g) {
    if (W().prototypeBuild) { g->prototype_ = true; g->hideFlags_ = HideFlags::Hidden; }
    W().objects.emplace_back(g);
}

void Engine::RegisterComponent(Component* c) { W().components.push_back(c); }

// A component that has not been awoken is left alone here, because WakeAndEnable will run Awake
// first and then OnEnable. enableCalled_ keeps OnEnable and OnDisable strictly paired.
void Engine::EnableComponent(Component* c) {
    GameObject* g = c->gameObject_;
    if (g->prototype_ || !c->IsAlive() || !g->activeInHierarchy() || !c->awoken_ || c->enableCalled_) return;
    c->enableCalled_ = true;
    c->OnEnable();
}

void Engine::DisableComponent(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    c->OnDisable();
}

void Engine::ActivateTree(GameObject* root) {
    if (root->prototype_) return;
    if (InConstruction()) {
        // A respawn, a reparent or a SetActive(true) inside a builder: the tree is
        // woken and enabled when the builder ends, with what the builder created.
        W().pending.push_back({nullptr, root});
        return;
    }
    // The tree is listed before any callback runs, because callbacks may change the hierarchy. The
    // checks in the loop then skip objects that an earlier callback deactivated or destroyed.
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* g : tree) {
        if (!g->IsAlive() || !g->activeInHierarchy()) continue;
        // Index loop: a step may add components to this object.
        for (size_t i = 0; i < g->components_.size(); ++i) WakeAndEnable(g->components_[i].get());
    }
}

// Awake runs once in a component's life, even if the component is disabled; only OnEnable depends
// on enabled_. Both flags are set before their calls to stop re-entry.
void Engine::WakeAndEnable(Component* c) {
    GameObject* g = c->gameObject_;
    if (!c->IsAlive() || !g->activeInHierarchy()) return;
    if (!c->awoken_) { c->awoken_ = true; c->Awake(); }
    if (c->enabled_ && !c->enableCalled_ && c->IsAlive() && g->activeInHierarchy()) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
}

// Routines stop for disabled components too. enabled_ is not touched, so a later activation calls
// OnEnable again for those that were enabled.
void Engine::DeactivateTree(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* g : tree) {
        if (g->activeInHierarchy()) continue; // a child re-activated meanwhile
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            Routines::StopAllOf(c);
            if (c->enableCalled_) { c->enableCalled_ = false; c->OnDisable(); }
        }
    }
}

void Engine::EndConstruction() {
    // With two nested scopes the inner end takes the depth from 2 to 1 and returns; the outer end
    // takes it to 0 and wakes the batch.
    if (--constructionDepth_ > 0) return;
    std::vector<World::Pending> batch;
    // Swapped out first, because an Awake below may open its own scope, which must fill and empty
    // a fresh list.
    batch.swap(W().pending);
    // In the order things became active; the flags keep each step to once per
    // component when a new object also sits under a re-activated tree.
    // Refs, because an earlier step of the batch may destroy a later entry.
    for (const World::Pending& p : batch) {
        if (Component* c = p.component.Get()) WakeAndEnable(c);
        else if (GameObject* root = p.root.Get()) ActivateTree(root);
    }
}

// Marks now and destroys later: handlers run and memory is freed in RunDeferredDestroys. A second
// request for the same object returns early. Only the root of a tree is queued, since DestroyNow
// collects the children again.
void Engine::Destroy(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        std::vector<GameObject*> tree;
        CollectTree(g, tree);
        for (GameObject* t : tree) {
            // Routines of the tree stop now: a destroyed object never acts again.
            for (auto& c : t->components_) {
                Routines::StopAllOf(c.get());
                c->Life()->destroyRequested = true;
            }
            t->Life()->destroyRequested = true;
        }
        W().destroyObjects.emplace_back(g); // read back with GetUnchecked: the Ref is empty now
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        Routines::StopAllOf(c);
        c->Life()->destroyRequested = true;
        W().destroyComponents.emplace_back(c);
    }
}

// Has no IsAlive test, so something already queued by Destroy can still be destroyed right away.
void Engine::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        DestroyNow(g);
        CompactObjects();
        CompactComponents();
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        Routines::StopAllOf(c);
        GameObject* g = c->gameObject_;
        if (c->enableCalled_) { c->enableCalled_ = false; c->OnDisable(); }
        // A component that never had its Awake gets no OnDestroy either.
        if (c->awoken_) c->OnDestroy();
        // Must come before the erase below, which frees the component.
        Unlist(c);
        auto& v = g->components_;
        v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
        CompactComponents();
    }
}

void Engine::DestroyNow(GameObject* g) {
    // Tests alive rather than IsAlive(): objects coming from the deferred queue already have
    // destroyRequested set and would be refused otherwise.
    if (!g || !g->Life()->alive) return;
    std::vector<GameObject*> tree;
    CollectTree(g, tree);
    // The whole tree is marked first: a handler below sees none of it alive (a parent's
    // OnDisable handing a pooled child back would move it under the pool's holder, and the
    // child, deleted with this tree all the same, would leave the holder a dangling child).
    for (GameObject* t : tree) {
        t->Life()->destroyRequested = true;
        for (auto& c : t->components_) {
            Routines::StopAllOf(c.get());
            c->Life()->destroyRequested = true;
        }
    }
    // Two passes: each OnDisable in the tree has run before the first OnDestroy.
    for (GameObject* t : tree)
        for (auto& c : t->components_)
            if (c->enableCalled_) { c->enableCalled_ = false; c->OnDisable(); }
    for (GameObject* t : tree)
        for (auto& c : t->components_)
            if (c->awoken_) c->OnDestroy();
    // Only the root has a parent that outlives this call, so only the root must be taken out of a
    // children list.
    g->transform_->DetachFromParent();
    // Delete children before parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* t = *it;
        for (auto& c : t->components_) Unlist(c.get());
        t->transform_->children_.clear();
        t->transform_->parent_ = nullptr;
        auto& objs = W().objects;
        for (auto& slot : objs)
            if (slot.get() == t) {
                // Within a frame the object moves to the graveyard and counts as dead, and the
                // reset below finds an empty slot. Outside a frame that reset deletes it on the
                // spot.
                if (W().frameDepth > 0) {
                    t->Life()->alive = false;
                    for (auto& c : t->components_) c->Life()->alive = false;
                    W().graveyard.push_back(std::move(slot));
                }
                slot.reset();
                break;
            }
    }
}

// Handlers may call Destroy themselves, so the rounds go on until both queues stay empty.
void Engine::RunDeferredDestroys() {
    auto& w = W();
    while (!w.destroyComponents.empty() || !w.destroyObjects.empty()) {
        // The queue is moved away before the walk, so requests made by handlers land in the
        // emptied member and wait for the next round.
        auto comps = std::move(w.destroyComponents);
        w.destroyComponents.clear();
        for (auto& ref : comps) {
            Component* c = ref.GetUnchecked();
            // The life token is checked before c is used, since the component may have gone with
            // its object after the request was made.
            if (!ref.LifeToken() || !ref.LifeToken()->alive) continue;
            GameObject* g = c->gameObject_;
            if (!g->Life()->alive) continue;
            if (c->enableCalled_) { c->enableCalled_ = false; c->OnDisable(); }
            if (c->awoken_) c->OnDestroy();
            Unlist(c);
            auto& v = g->components_;
            v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
        }
        auto objs = std::move(w.destroyObjects);
        w.destroyObjects.clear();
        for (auto& ref : objs)
            if (ref.LifeToken() && ref.LifeToken()->alive) DestroyNow(ref.GetUnchecked());
    }
    CompactObjects();
    CompactComponents();
}

// The roots are collected first, because DestroyNow runs handlers that may add objects to the
// list. Children share the fate of their root, so their own surviveLoad_ is not looked at.
void Engine::DestroyNonSurvivingRoots() {
    std::vector<GameObject*> doomed;
    for (auto& o : W().objects)
        if (o && !o->transform_->parent() && !o->surviveLoad_ && !o->hidden() && !o->prototype_) doomed.push_back(o.get());
    for (GameObject* g : doomed) DestroyNow(g);
    CompactObjects();
    CompactComponents();
}

// Returning false from the callback ends the walk, so the first match wins, with roots taken in
// creation order. Null if there is no match.
GameObject* Engine::Find(const std::string& name) {
    GameObject* found = nullptr;
    ForEachActive([&](GameObject* g) {
        if (g->name() == name) found = g;
        return found == nullptr;
    });
    return found;
}

GameObject* Engine::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    ForEachActive([&](GameObject* g) {
        if (g->tag() == tag) found = g;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> Engine::FindAllWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    ForEachActive([&](GameObject* g) {
        if (g->tag() == tag) out.push_back(g);
        return true;
    });
    return out;
}

std::vector<GameObject*> Engine::RootObjects() {
    std::vector<GameObject*> out;
    for (auto& o : W().objects)
        if (o && o->IsAlive() && !o->transform_->parent() && !o->hidden() && !o->prototype_) out.push_back(o.get());
    return out;
}

// Unlike RootObjects, this counts children and hidden objects as well; only prototypes and
// destroyed objects are left out.
size_t Engine::ObjectCount() {
    size_t n = 0;
    for (auto& o : W().objects)
        if (o && o->IsAlive() && !o->prototype_) ++n;
    return n;
}

void Engine::SendApplicationPause(bool paused) {
    // Walks a copy, because a handler that adds a component may reallocate the real list.
    auto list = W().components;
    for (Component* c : list)
        if (c && c->IsAlive() && c->gameObject_->activeInHierarchy() && c->enabled_) c->OnApplicationPause(paused);
}

// Reaches disabled and inactive components too, unlike the pause event.
void Engine::SendApplicationQuit() {
    auto list = W().components;
    for (Component* c : list)
        if (c && c->IsAlive()) c->OnApplicationQuit();
}

// The enum value is the index into hooks, so a new FrameHook value also needs a larger array.
HandlerKey Engine::AddHook(FrameHook hook, std::function<void()> fn) { return W().hooks[static_cast<int>(hook)].Add(std::move(fn)); }
void Engine::RemoveHook(FrameHook hook, const HandlerKey& key) { W().hooks[static_cast<int>(hook)].Remove(key); }

void Engine::StepFrame() {
    auto& w = W();
    // A count rather than a flag, so a callback may step a nested frame: the graveyard and the
    // lists are cleaned only when the outermost frame ends.
    ++w.frameDepth;
    Time::BeginFrame();
    // 1. background work, async loads and input
    MainThreadQueue::Drain();
    Resources::DeliverAsync();
    w.hooks[static_cast<int>(FrameHook::Deliver)].Invoke();
    // 2. Start
    size_t n = w.components.size();
    // n is fixed before the loop. With 5 components, if one Start adds 2 more, the loop still ends
    // at 5 and the new ones start next frame. The second bound covers a list that became shorter.
    for (size_t i = 0; i < n && i < w.components.size(); ++i) {
        Component* c = w.components[i];
        if (!c || c->started_ || !c->awoken_ || !c->enabled_ || !c->IsAlive() || !c->gameObject_->activeInHierarchy()) continue;
        c->started_ = true;
        c->Start();
    }
    // 3. Update (components created during this step wait for the next frame)
    n = w.components.size();
    for (size_t i = 0; i < n && i < w.components.size(); ++i) {
        Component* c = w.components[i];
        // Requiring started_ means a component enabled during this step gets its Start next frame
        // before its first Update. One started in step 2 is updated in the same frame.
        if (!c || !c->started_ || !c->enabled_ || !c->IsAlive() || !c->gameObject_->activeInHierarchy()) continue;
        c->Update();
    }
    // 4. routines
    Routines::ResumeReady();
    // 5. tweens
    w.hooks[static_cast<int>(FrameHook::Tweens)].Invoke();
    // 6. LateUpdate
    n = w.components.size();
    for (size_t i = 0; i < n && i < w.components.size(); ++i) {
        Component* c = w.components[i];
        if (!c || !c->started_ || !c->enabled_ || !c->IsAlive() || !c->gameObject_->activeInHierarchy()) continue;
        c->LateUpdate();
    }
    // 7. scene activation
    SceneManager::AdvanceAsyncLoads();
    // 8. deferred destruction
    --w.frameDepth; // nothing iterates the lists here
    RunDeferredDestroys();
    // Raised again because render hooks and end-of-frame routines may destroy objects as well.
    // What they pass to Destroy stays queued until step 8 of the next frame.
    ++w.frameDepth;
    // 9. render, end of frame
    w.hooks[static_cast<int>(FrameHook::Render)].Invoke();
    // Debug lines drawn this frame go once their time is over.
    DebugDraw::EndFrame(Time::unscaledTimeAsDouble());
    Routines::ResumeEndOfFrame();
    if (--w.frameDepth == 0) {
        w.graveyard.clear();
        CompactObjects();
        CompactComponents();
    }
}

void Engine::StepFrames(int n) {
    for (int i = 0; i < n; ++i) StepFrame();
}

// The condition is tested once more after the last frame: with maxFrames = 3 there are up to 3
// frames and 4 tests.
bool Engine::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        StepFrame();
    }
    return done();
}

// A rate of 60 with vSyncCount 2 gives max(1/60, 2/60), so 1/30 s. A rate of 30 with vSyncCount 1
// also gives 1/30 s, this time from the rate.
double FramePacing::Period() const {
    const double byRate = targetFrameRate > 0 ? 1.0 / targetFrameRate : 0.0;
    const double bySync = vSyncCount > 0 ? vSyncCount / 60.0 : 0.0;
    const double period = std::max(byRate, bySync);
    return period > 0 ? period : 1.0 / 60;
}

namespace {
// An empty function here means that RunPaced lets the thread sleep.
std::function<void(double)>& PacingWait() {
    static std::function<void(double)> wait;
    return wait;
}
} // namespace

void Engine::SetPacingWait(std::function<void(double seconds)> wait) { PacingWait() = std::move(wait); }

void Engine::RunPaced(const std::function<bool()>& keepRunning, const std::function<FramePacing()>& pacing) {
    double next = Clock::RealTimeSeconds();
    while (!QuitRequested() && keepRunning()) {
        StepFrame();
        const double period = (pacing ? pacing() : FramePacing{}).Period();
        // The deadline advances by whole periods instead of restarting from now, so a wait that
        // ran slightly long shortens the next one and the average rate holds.
        next += period;
        double now = Clock::RealTimeSeconds();
        if (next > now) {
            if (PacingWait()) PacingWait()(next - now);
            else std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        } else if (now - next > period * 4) {
            // At a period of 1/60 s this happens once the loop is more than about 67 ms late. With
            // a smaller delay the frames run without waiting until they have caught up.
            next = now; // fell behind: do not try to catch up
        }
    }
}

int Engine::RunFrames(int maxFrames) {
    int ran = 0;
    for (; ran < maxFrames && !QuitRequested(); ++ran) StepFrame();
    return ran;
}

void Engine::Reset() {
    auto& w = W();
    Routines::Reset();
    w.pending.clear();
    w.destroyObjects.clear();
    w.destroyComponents.clear();
    // Delete without lifecycle steps: a reset is not a scene change.
    for (auto& o : w.objects)
        if (o) {
            // Every object and component is marked dead before the first one is freed, so a Ref
            // checked during the deletions below does not lead to a deleted object.
            o->Life()->alive = false;
            for (auto& c : o->components_) c->Life()->alive = false;
        }
    w.objects.clear();
    w.components.clear();
    w.graveyard.clear();
    w.frameDepth = 0;
    constructionDepth_ = 0;
    quitRequested_ = false;
    playing_ = true;
    PacingWait() = nullptr;
    w.prototypeBuild = false;
    MainThreadQueue::Clear();
    SceneManager::Reset();
    Resources::Reset();
    Time::Reset();
}

// A plain flag, not a count: the first EndPrototypeBuild ends the build, however many times it was
// begun.
void Engine::BeginPrototypeBuild() { W().prototypeBuild = true; }
void Engine::EndPrototypeBuild() { W().prototypeBuild = false; }

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::World, &drift::Engine::Reset);
} // namespace
