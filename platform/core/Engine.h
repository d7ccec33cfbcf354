#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace drift {

// Steps of one frame where other layers plug in their work.
enum class FrameHook { Deliver, Tweens, Render };

// What the paced loop aims at (the device service's target frame rate and vSync
// count). The loop reads it after every frame, so a change made during a frame
// paces the very next one.
struct FramePacing {
    int targetFrameRate = -1; // frames per second; 0 or less: no cap of its own
    int vSyncCount = 0;       // > 0: at most one frame every n refreshes of a 60 Hz display
    // Seconds from one frame start to the next: the longer of the two limits,
    // 1/60 s when neither is set.
    double Period() const;
};

// The process-wide world: every live scene object, the frame loop and the
// queries. One frame, in order:
//   1. deliver completed background work (MainThreadQueue) and input (Deliver hooks)
//   2. Start of every enabled, active component that has not started
//   3. Update of every started, enabled, active component, in creation order
//   4. routines whose wait is over
//   5. tweens (Tweens hooks)
//   6. LateUpdate
//   7. scene activation of an allowed async load
//   8. deferred destruction of objects destroyed this frame
//   9. render (Render hooks), then end-of-frame routines
class Engine {
public:
    // The manual frame pump (tests and the headless build).
    static void StepFrame();
    static void StepFrames(int n);
    // Steps until `done` is true (checked before each frame); false if `maxFrames` ran out.
    static bool StepUntil(const std::function<bool()>& done, int maxFrames);

    // The paced loop of the window build: runs frames at the pace `pacing` answers
    // until the quit request or `keepRunning` answering false (both checked before
    // each frame). Waits go through the pacing wait on the clock service's real time.
    static void RunPaced(const std::function<bool()>& keepRunning, const std::function<FramePacing()>& pacing);
    // The headless loop: up to `maxFrames` frames back to back, ending early on the
    // quit request. Answers how many frames ran.
    static int RunFrames(int maxFrames);
    // How the paced loop waits `seconds` of real time (default: the thread sleeps).
    // Tests advance a fake clock instead; nullptr restores the default.
    static void SetPacingWait(std::function<void(double seconds)> wait);

    static HandlerKey AddHook(FrameHook hook, std::function<void()> fn);
    static void RemoveHook(FrameHook hook, const HandlerKey& key);

    // Destroys the object (and its children) or the component at the end of the
    // frame; from the call on it is no longer found by queries.
    static void Destroy(Object* obj);
    // Destroys at once (tools and tests).
    static void DestroyImmediate(Object* obj);

    // Queries over the loaded scenes (hidden objects and templates are never listed).
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindAllWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        ForEachActive([&](GameObject* g) {
            found = g->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        ForEachActive([&](GameObject* g) {
            for (auto* c : g->GetComponents<T>()) out.push_back(c);
            return true;
        });
        return out;
    }
    // Root objects in creation order (not hidden, not destroyed).
    static std::vector<GameObject*> RootObjects();
    static size_t ObjectCount();

    // Application events for every component.
    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();
    // The one quit request (Device::Quit is the same request): both loops end on
    // it before their next frame. Thread-safe, so a signal handler may set it.
    static void RequestQuit() { quitRequested_.store(true); }
    static bool QuitRequested() { return quitRequested_.load(); }

    // Whether the game is running (true in every build: the window, headless
    // runs and tests). Tool components that only collect their data in a
    // running game read it; a test turns it off to act as an editing session.
    static bool IsPlaying() { return playing_; }
    static void SetPlaying(bool playing) { playing_ = playing; }

    // Destroys every object at once and clears routines, scenes, templates, time
    // and the quit request. The frame hooks stay: the layers that added them
    // (tweens, input, UI drawing, audio) add them once per process and rely on it.
    static void Reset();

    // Internals used by GameObject and Component.
    static void Register(GameObject* g);
    static void RegisterComponent(Component* c);
    static void ActivateTree(GameObject* g);   // Awake/OnEnable for a tree that became active
    static void DeactivateTree(GameObject* g); // OnDisable for a tree that became inactive
    static void EnableComponent(Component* c);
    static void DisableComponent(Component* c);
    static bool InConstruction() { return constructionDepth_ > 0; }
    static void BeginConstruction() { ++constructionDepth_; }
    static void EndConstruction();
    static void BeginPrototypeBuild();
    static void EndPrototypeBuild();
    static void DestroyNonSurvivingRoots();
    static void RunDeferredDestroys();

private:
    template <class F>
    static void ForEachActive(F&& f) {
        for (GameObject* root : RootObjects()) {
            bool goOn = true;
            root->VisitTree(false, [&](GameObject* g) { goOn = f(g); return goOn; });
            if (!goOn) return;
        }
    }
    static void DestroyNow(GameObject* g);
    static void WakeAndEnable(Component* c); // Awake once, then OnEnable, if active

    static inline int constructionDepth_ = 0;
    static inline std::atomic<bool> quitRequested_ = false;
    static inline bool playing_ = true;
};

// Marks the objects created inside it as one tree under construction: their
// Awake and OnEnable run when the scope ends (how scenes and templates build
// their trees). An existing object made active inside it (a pool respawn, a
// reparent under an active parent, SetActive(true)) is woken and enabled then
// too, in the order things became active, each component once.
class ConstructionScope {
public:
    ConstructionScope() { Engine::BeginConstruction(); }
    ~ConstructionScope() { Engine::EndConstruction(); }
};

} // namespace drift
