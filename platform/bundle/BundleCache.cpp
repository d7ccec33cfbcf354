/*
 * Fetches content bundles by address and version, keeps a copy on disk and turns their entries
 * into textures. A request takes one of two routes: a posted main-thread task that reads the kept
 * copy, or an HTTP download. Both pass their bytes through the same parsing step and fill in the
 * bundle or the error before completing the request, so whoever sees it done can read the result.
 * Downloaded bytes are written to disk only after they have parsed.
 */
#include "platform/bundle/BundleCache.h"

#include <system_error>

#include "platform/core/MainThreadQueue.h"
#include "platform/crypto/Md5.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"
#include "platform/scene3d/ImageFile.h"
#include "platform/trace/Trace.h"

namespace drift {

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!loaded_) return names;
    for (const auto& entry : entries_) names.push_back(entry.name);
    return names;
}

std::shared_ptr<Texture> AssetBundle::LoadTexture(const std::string& name) {
    if (!loaded_) {
        Trace::Warning("bundle: \"" + name + "\" asked of an unloaded bundle");
        return nullptr;
    }
    // Only successful decodes enter this map. An entry that failed to decode is tried again, and
    // warned about again, on the next call.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    for (const auto& entry : entries_) {
        if (entry.name != name) continue;
        std::string why;
        auto texture = ImageFile::Decode(std::vector<uint8_t>(entry.bytes.begin(), entry.bytes.end()), &why);
        if (!texture) {
            Trace::Warning("bundle: \"" + name + "\" is not a picture: " + why);
            return nullptr;
        }
        textures_[name] = texture;
        return texture;
    }
    Trace::Warning("bundle: no entry \"" + name + "\"");
    return nullptr;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    entries_.clear();
    // clear() alone keeps the vector's capacity; this asks for that storage back as well.
    entries_.shrink_to_fit();
    // When false, the map keeps its references until the bundle itself is destroyed, though
    // LoadTexture no longer hands them out once loaded_ is false.
    if (unloadAllLoadedObjects) textures_.clear();
    loaded_ = false;
}

// A finished request reports 1 even when it failed or came from the kept copy, where no download
// ever moves received_.
float BundleRequest::progress() const { return done_ ? 1.0f : received_->load(); }

std::filesystem::path BundleCache::Folder() { return Folders::PersistentDataPath() / "BundleCache"; }

std::filesystem::path BundleCache::CopyPath(const std::string& url, uint32_t version) {
    // Hashing gives a folder name of fixed length without the slashes and colons of an address.
    // Versions of one address sit side by side in that folder, so keeping version 4 leaves version
    // 3 in place.
    return Folder() / Md5::Hex(url) / (std::to_string(version) + ".bundle");
}

bool BundleCache::IsVersionCached(const std::string& url, uint32_t version) { return File::Exists(CopyPath(url, version)); }

bool BundleCache::ClearCache() {
    std::error_code ec;
    // The error_code overload reports failure without throwing. A folder that does not exist is no
    // error, so clearing an empty cache returns true.
    std::filesystem::remove_all(Folder(), ec);
    return !ec;
}

namespace {

// The bundle in `bytes`, or the reason it is not one.
bool Finish(std::string& error, std::shared_ptr<AssetBundle>& bundle, std::string_view bytes) {
    std::string why;
    auto entries = BundleFile::Parse(bytes, &why);
    if (!entries) {
        error = why;
        return false;
    }
    // The bundle is set only on success and the error only on failure, so a request never carries
    // both from here.
    bundle = std::make_shared<AssetBundle>(std::move(*entries));
    return true;
}

} // namespace

std::shared_ptr<BundleRequest> BundleCache::GetAssetBundle(const std::string& url, uint32_t version) {
    auto request = std::make_shared<BundleRequest>();
    const auto copy = CopyPath(url, version);
    // The route is chosen now but the file is read later. If the copy disappears in between, the
    // request ends with a read error and does not fall back to a download.
    if (File::Exists(copy)) {
        // Served from the kept copy on the next frame, like a download would be.
        MainThreadQueue::Post([request, copy] {
            auto bytes = File::ReadText(copy);
            if (!bytes) request->error_ = "cannot read the kept copy " + copy.string();
            else if (!Finish(request->error_, request->bundle_, bytes.Value()))
                request->error_ = "the kept copy is broken: " + request->error_;
            request->Complete();
        });
        return request;
    }
    HttpRequest http;
    http.url = url;
    // The counter is shared and atomic, so progress() can read it while the transfer is still
    // updating it.
    http.progress = request->received_;
    Http::Send(std::move(http), [request, copy](const HttpResponse& response) {
        if (!response.error.empty()) {
            request->error_ = response.error;
        } else if (!response.Ok()) {
            request->error_ = "HTTP " + std::to_string(response.status);
        } else {
            const std::string bytes(response.body.begin(), response.body.end());
            if (Finish(request->error_, request->bundle_, bytes)) {
                // A failed write costs only the copy: the request still delivers its bundle, and a
                // later call finds no file and downloads again.
                auto written = File::WriteAtomic(copy, bytes);
                if (!written) Trace::Warning("bundle cache: the copy of " + copy.string() + " was not kept");
            }
        }
        request->Complete();
    });
    return request;
}

} // namespace drift
