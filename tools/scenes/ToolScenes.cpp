#include "tools/scenes/ToolScenes.h"

#include "platform/core/SceneManager.h"
#include "platform/reset/ProcessReset.h"

namespace drift {
namespace {
std::vector<ToolScenes::Entry>& List() {
    static std::vector<ToolScenes::Entry> list;
    return list;
}
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Services, &ToolScenes::Reset), true);
} // namespace

void ToolScenes::Add(const std::string& name, const std::string& description, Builder build) {
    (void)kResetAdded;
    for (Entry& e : List())
        if (e.name == name) {
            e.description = description;
            e.build = std::move(build);
            return;
        }
    List().push_back({name, description, std::move(build)});
}

const std::vector<ToolScenes::Entry>& ToolScenes::All() { return List(); }

bool ToolScenes::Has(const std::string& name) {
    for (const Entry& e : List())
        if (e.name == name) return true;
    return false;
}

void ToolScenes::RegisterAll() {
    int index = kFirstBuildIndex;
    for (const Entry& e : List()) SceneManager::Register(e.name, index++, e.build);
}

void ToolScenes::Reset() { List().clear(); }

} // namespace drift
