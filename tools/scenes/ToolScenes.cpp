/*
 * Keeps a process-wide list of scenes that is filled by Add, handed to the scene manager by
 * RegisterAll and used by Open to find a scene's start step. Scenes must be added before
 * RegisterAll runs for it to pass them on.
 */
#include "tools/scenes/ToolScenes.h"

#include "platform/core/SceneManager.h"
#include "platform/reset/ProcessReset.h"

namespace drift {
namespace {
// Built on first use, so the list exists however early Add is called.
std::vector<ToolScenes::Entry>& List() {
    static std::vector<ToolScenes::Entry> list;
    return list;
}
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Services, &ToolScenes::Reset), true);
} // namespace

void ToolScenes::Add(const std::string& name, const std::string& description, Builder build, Builder start) {
    (void)kResetAdded;
    for (Entry& e : List())
        if (e.name == name) {
            // Replacing in place keeps the entry's position and so its build index.
            e.description = description;
            e.build = std::move(build);
            e.start = std::move(start);
            return;
        }
    List().push_back({name, description, std::move(build), std::move(start)});
}

const std::vector<ToolScenes::Entry>& ToolScenes::All() { return List(); }

bool ToolScenes::Has(const std::string& name) {
    for (const Entry& e : List())
        if (e.name == name) return true;
    return false;
}

void ToolScenes::RegisterAll() {
    int index = kFirstBuildIndex;
    // Indexes follow list order: 1000, 1001 and so on.
    for (const Entry& e : List()) SceneManager::Register(e.name, index++, e.build);
}

bool ToolScenes::Open(const std::string& name) {
    if (!SceneManager::LoadScene(name)) return false;
    Builder start;
    for (const Entry& e : List())
        if (e.name == name) start = e.start; // a copy: the step may add scenes
    if (start) start();
    return true;
}

void ToolScenes::Reset() { List().clear(); }

} // namespace drift
