#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace drift {

struct Scene {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0; }
};

enum class LoadSceneMode { Single, Additive };

// An asynchronous scene load: progress climbs to 0.9 and holds there while
// activation is not allowed; activation runs in the frame after it is allowed.
class SceneLoadOperation : public AsyncOperation {
public:
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

private:
    friend class SceneManager;
    std::string scene_;
    int framesLoaded_ = 0;
    int64_t allowedSeenFrame_ = -1;
};

// Scenes registered by name with a build index and a builder that creates their
// objects. Loading replaces the current scene: every root object not marked to
// survive (and not hidden) is destroyed, the builder runs, then sceneLoaded.
class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, int buildIndex, Builder builder);
    static bool Exists(const std::string& name);
    static Scene GetActiveScene() { return active_; }
    static Scene GetSceneByName(const std::string& name);

    // False (and a log line) when the scene is not registered.
    static bool LoadScene(const std::string& name);
    // Null (and a log line) when the scene is not registered.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    // Frames an async load takes to reach 0.9 (0.9 / frames per frame); tests may change it.
    static void SetLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }

    static Event<const Scene&, LoadSceneMode>& sceneLoaded();

    // Engine internals: frame step 7, and the test reset.
    static void AdvanceAsyncLoads();
    static void Reset();

private:
    static void Activate(const std::string& name);
    static inline Scene active_{};
    static inline int loadFrames_ = 3;
};

} // namespace drift
