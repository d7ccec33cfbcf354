#include "platform/scene3d/TextureLibrary.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/fs/Folders.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/ImageFile.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {

struct Generated {
    TextureLibrary::Factory factory;
    std::shared_ptr<Texture> made;
};
struct PendingLoad {
    std::shared_ptr<TextureLoadOperation> op;
    std::string path;
    int64_t requestFrame;
};
struct LibraryState {
    std::map<std::string, Generated> generated;
    // Decoded files by file path, weakly: a picture nobody shows is let go.
    std::map<std::string, std::weak_ptr<Texture>> decoded;
    std::vector<PendingLoad> pending;
    bool hooked = false;
};
LibraryState& L() {
    // Never destroyed: the engine's frame hook may outlive ordinary statics at exit.
    static LibraryState& s = *new LibraryState;
    return s;
}

std::string LastSegment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only plain relative paths inside the resources folder are looked up on disk.
bool IsSafeResourcePath(const std::string& path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string::npos &&
           path.find('\\') == std::string::npos && path.find('\0') == std::string::npos;
}

std::shared_ptr<Texture> LoadFile(const std::string& path) {
    if (!IsSafeResourcePath(path)) return nullptr;
    LibraryState& s = L();
    for (const char* ext : {".png", ".jpg"}) {
        const std::filesystem::path file = Folders::ResourcesPath() / (path + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        const std::string key = file.string();
        auto it = s.decoded.find(key);
        if (it != s.decoded.end()) {
            if (auto alive = it->second.lock()) return alive;
        }
        std::string error;
        auto picture = ImageFile::Load(key, &error);
        if (!picture) {
            Trace::Warning("texture '" + path + "' not loaded: " + error);
            return nullptr;
        }
        // Named after the file, as the game names every resource.
        auto named = std::make_shared<Texture>(0, 0, LastSegment(path));
        named->Resize(picture->width(), picture->height());
        named->pixels().swap(picture->pixels());
        named->MarkChanged();
        s.decoded[key] = named;
        return named;
    }
    return nullptr;
}

void DeliverDue() {
    auto& pending = L().pending;
    if (pending.empty()) return;
    std::vector<PendingLoad> due;
    // Any later frame is due; a frame count that went back means the engine was
    // reset, and the load is simply delivered then.
    std::erase_if(pending, [&](PendingLoad& p) {
        if (Time::frameCount() == p.requestFrame) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (auto& p : due) {
        p.op->asset = TextureLibrary::Load(p.path);
        p.op->Complete();
    }
}

} // namespace

void TextureLibrary::Register(const std::string& path, Factory factory) {
    L().generated[path] = Generated{std::move(factory), nullptr};
}

void TextureLibrary::Unregister(const std::string& path) { L().generated.erase(path); }

std::shared_ptr<Texture> TextureLibrary::Load(const std::string& path) {
    LibraryState& s = L();
    auto it = s.generated.find(path);
    if (it != s.generated.end()) {
        Generated& g = it->second;
        if (!g.made && g.factory) g.made = g.factory();
        if (g.made) return g.made;
    }
    return LoadFile(path);
}

std::shared_ptr<TextureLoadOperation> TextureLibrary::LoadAsync(const std::string& path) {
    LibraryState& s = L();
    if (!s.hooked) {
        // Frame step 1, with the other async loads; hooks stay across engine resets.
        Engine::AddHook(FrameHook::Deliver, DeliverDue);
        s.hooked = true;
    }
    auto op = std::make_shared<TextureLoadOperation>();
    s.pending.push_back({op, path, Time::frameCount()});
    return op;
}

void TextureLibrary::Reset() {
    LibraryState& s = L();
    s.generated.clear();
    s.decoded.clear();
    s.pending.clear();
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::TextureLibrary::Reset);
} // namespace
