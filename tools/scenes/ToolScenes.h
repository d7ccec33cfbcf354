#pragma once
#include <functional>
#include <string>
#include <vector>

namespace drift {

// The tool and test scenes of the developer build. A tools/ library adds its scenes here
// from its own Register function (called by game/DeveloperScenes in a developer build
// only); `RegisterAll` hands every one to the scene manager, and `drift --tool-scene NAME`
// opens one. A shipped build adds nothing, so none of them can be loaded there.
class ToolScenes {
public:
    using Builder = std::function<void()>;
    struct Entry {
        std::string name;
        std::string description; // one line for the developer's list (drift --tool-scene list)
        Builder build;
        // Run after the scene is built when it is opened directly (drift --tool-scene): what the
        // game's own path into the scene would do next (a race scene's track load). May be empty.
        Builder start;
    };
    // A second Add of a name replaces the first (re-registration in tests).
    static void Add(const std::string& name, const std::string& description, Builder build, Builder start = {});
    static const std::vector<Entry>& All();
    static bool Has(const std::string& name);
    // Every added scene to the scene manager, build indexes from kFirstBuildIndex in adding order.
    static void RegisterAll();
    // Loads the scene (registered by RegisterAll), then runs its start step. False when the scene
    // is not loaded.
    static bool Open(const std::string& name);
    static constexpr int kFirstBuildIndex = 1000;
    static void Reset();
};

} // namespace drift
