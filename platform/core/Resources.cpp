/*
 * Keeps templates by path, hands them out at once or after a frame delay, and reads resource files
 * from disk. A template runs its builder in two ways: between the engine's prototype calls for a
 * cached prototype, or inside a ConstructionScope for each new copy. Delayed loads wait in a list
 * until DeliverAsync finds them due. Templates and waiting loads share one state, which Reset
 * empties.
 */
#include "platform/core/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/fs/Folders.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {
struct PendingLoad {
    std::shared_ptr<TemplateLoadOperation> op;
    std::string path;
    // Earliest frame count for delivery: with a delay of 1, a load requested in frame 10 is due
    // from frame 11.
    int64_t frame;
};
struct ResourceState {
    std::map<std::string, std::shared_ptr<Template>> templates;
    std::vector<PendingLoad> pending;
};
ResourceState& R() {
    // Never destroyed: templates destroy their prototypes through the engine,
    // whose own statics may already be gone when the process exits.
    static ResourceState& r = *new ResourceState;
    return r;
}
std::string LastSegment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

Template::~Template() {
    if (GameObject* p = prototypeRef_.Get()) Engine::DestroyImmediate(p);
}

GameObject* Template::Prototype() {
    // The prototype is built on first request and reused while it lives; if it has been destroyed,
    // the next call builds a new one.
    if (GameObject* p = prototypeRef_.Get()) return p;
    Engine::BeginPrototypeBuild();
    GameObject* root = GameObject::Create(name_, nullptr, rect_);
    if (builder_) builder_(*root);
    Engine::EndPrototypeBuild();
    prototypeRef_ = root;
    return root;
}

GameObject* Template::Instantiate(Transform* parent) {
    GameObject* root = nullptr;
    {
        ConstructionScope scope;
        root = GameObject::Create(name_, parent, rect_);
        if (builder_) builder_(*root);
        root->SetName(name_); // the copy is named after the template whatever the builder did
    }
    return root;
}

void Resources::RegisterTemplate(const std::string& path, Template::Builder builder, bool rect, const std::string& name) {
    // Registering a path again replaces the entry, but holders of the earlier shared pointer keep
    // the old template.
    R().templates[path] = std::make_shared<Template>(path, name.empty() ? LastSegment(path) : name, std::move(builder), rect);
}

void Resources::UnregisterTemplate(const std::string& path) { R().templates.erase(path); }

std::vector<std::string> Resources::TemplatePaths(const std::string& prefix) {
    std::vector<std::string> paths;
    // The map is sorted, so matching paths lie together and the scan can stop at the first one
    // without the prefix.
    for (auto it = R().templates.lower_bound(prefix); it != R().templates.end() && it->first.starts_with(prefix); ++it)
        paths.push_back(it->first);
    return paths;
}

std::shared_ptr<Template> Resources::Load(const std::string& path) {
    auto it = R().templates.find(path);
    return it == R().templates.end() ? nullptr : it->second;
}

std::shared_ptr<TemplateLoadOperation> Resources::LoadAsync(const std::string& path) {
    auto op = std::make_shared<TemplateLoadOperation>();
    // Only the path is stored; the template is looked up at delivery, so one registered or
    // replaced in the meantime is the one delivered.
    R().pending.push_back({op, path, Time::frameCount() + asyncFrames_});
    return op;
}

void Resources::DeliverAsync() {
    auto& pending = R().pending;
    if (pending.empty()) return;
    std::vector<PendingLoad> due;
    std::erase_if(pending, [&](PendingLoad& p) {
        if (Time::frameCount() < p.frame) return false;
        // Due loads leave the pending list before any is completed, so a LoadAsync call made
        // during completion can't disturb this loop.
        due.push_back(p);
        return true;
    });
    for (auto& p : due) {
        // The asset is set before Complete(), so it is in place when completion is signalled. It
        // is null if the path isn't registered.
        p.op->asset = Load(p.path);
        p.op->Complete();
    }
}

std::string Resources::ContentRoot() { return Folders::ContentRoot().string(); }
std::string Resources::ResourcesRoot() { return Folders::ResourcesPath().string(); }
std::string Resources::StreamingAssetsRoot() { return Folders::StreamingAssetsPath().string(); }

std::optional<std::string> Resources::ResolveFile(const std::string& path) {
    // The ".." test matches anywhere in the path, so a name such as "a..b" is refused too.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') return std::nullopt;
    std::string base = ResourcesRoot() + "/" + path;
    // The first candidate that opens wins, so a .bytes file hides a .txt file of the same name.
    for (const char* ext : {"", ".bytes", ".txt", ".json"}) {
        std::string candidate = base + ext;
        std::ifstream f(candidate, std::ios::binary);
        if (f.good()) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = ResolveFile(path);
    if (!file) return std::nullopt;
    std::ifstream f(*file, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    // An empty file gives an empty string, while nullopt means that no file was found.
    return ss.str();
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& path) {
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

void Resources::Reset() {
    R().templates.clear();
    // Waiting operations are dropped without being completed.
    R().pending.clear();
    asyncFrames_ = 1;
}

} // namespace drift
