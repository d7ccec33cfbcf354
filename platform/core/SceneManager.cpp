/*
 * Keeps a registry of scene builders and switches between them, either at once through LoadScene
 * or over several frames through LoadSceneAsync. Both routes end in Activate, which clears the old
 * scene, builds the new one and raises sceneLoaded. Queued loads move only when AdvanceAsyncLoads
 * runs; they gain progress side by side but activate one at a time in request order.
 */
#include "platform/core/SceneManager.h"

#include <map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {
struct SceneEntry {
    int buildIndex;
    SceneManager::Builder builder;
};
struct SceneState {
    std::map<std::string, SceneEntry> scenes;
    std::vector<std::shared_ptr<SceneLoadOperation>> loads;
    Event<const Scene&, LoadSceneMode> loaded;
};
SceneState& St() {
    static SceneState s;
    return s;
}
} // namespace

Event<const Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return St().loaded; }

void SceneManager::Register(const std::string& name, int buildIndex, Builder builder) {
    St().scenes[name] = SceneEntry{buildIndex, std::move(builder)};
}

bool SceneManager::Exists(const std::string& name) { return St().scenes.count(name) > 0; }

// An unregistered name gives a default Scene with build index -1, for which IsValid is false.
Scene SceneManager::GetSceneByName(const std::string& name) {
    auto it = St().scenes.find(name);
    if (it == St().scenes.end()) return {};
    return {name, it->second.buildIndex};
}

void SceneManager::Activate(const std::string& name) {
    auto it = St().scenes.find(name);
    if (it == St().scenes.end()) return;
    DRIFT_TRACE("scene " + name);
    Engine::DestroyNonSurvivingRoots();
    // Set before the builder runs, so GetActiveScene already names the new scene during
    // construction.
    active_ = {name, it->second.buildIndex};
    auto builder = it->second.builder; // the builder may register scenes
    {
        ConstructionScope scope;
        if (builder) builder();
    }
    // Handlers get a copy, so one that loads another scene does not change the value passed to the
    // others.
    Scene s = active_;
    St().loaded.Invoke(s, LoadSceneMode::Single);
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        Trace::Error("scene '" + name + "' is not registered");
        return false;
    }
    Activate(name);
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Exists(name)) {
        Trace::Error("scene '" + name + "' is not registered");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->scene_ = name;
    St().loads.push_back(op);
    return op;
}

// With 3 load frames, successive calls set progress to 0.3, 0.6 and 0.9. The third call also notes
// that activation is allowed, and the call in the following frame activates.
void SceneManager::AdvanceAsyncLoads() {
    auto loads = St().loads; // activation may start new loads
    bool blocked = false;    // a load held at 0.9 holds the ones after it
    for (auto& op : loads) {
        if (op->isDone()) continue;
        if (op->framesLoaded_ < loadFrames_) {
            ++op->framesLoaded_;
            // The held state reads exactly 0.9 (callers compare with 0.9f).
            op->SetProgress(op->framesLoaded_ == loadFrames_
                                ? 0.9f
                                : 0.9f * static_cast<float>(op->framesLoaded_) / static_cast<float>(loadFrames_));
            if (op->framesLoaded_ < loadFrames_) continue;
        }
        if (blocked) continue;
        if (!op->allowSceneActivation) {
            // Withdrawing permission forgets the noted frame, so allowing it again restarts the
            // one-frame delay.
            op->allowedSeenFrame_ = -1;
            blocked = true;
            continue;
        }
        if (op->allowedSeenFrame_ < 0) {
            op->allowedSeenFrame_ = Time::frameCount();
            blocked = true;
            continue;
        }
        if (Time::frameCount() > op->allowedSeenFrame_) {
            Activate(op->scene_);
            // Completed after Activate, so whoever sees isDone() finds the scene built and
            // sceneLoaded already raised.
            op->Complete();
        }
        // At most one load activates per call; later ones wait for another frame.
        blocked = true;
    }
    auto& v = St().loads;
    std::erase_if(v, [](auto& op) { return op->isDone(); });
}

void SceneManager::Reset() {
    St().scenes.clear();
    St().loads.clear();
    St().loaded.Clear();
    active_ = {};
    loadFrames_ = 3;
}

} // namespace drift
