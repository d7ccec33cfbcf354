#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/BundleFile.h"
#include "platform/core/Routine.h"
#include "platform/scene3d/Texture.h"

namespace drift {

// A loaded content bundle: its entry names in bundle order, pictures loaded from it by name.
// Unload drops the bundle's bytes; the textures already loaded stay with whoever holds them.
class AssetBundle {
public:
    explicit AssetBundle(std::vector<BundleFile::Entry> entries) : entries_(std::move(entries)) {}

    // Every entry name, in the bundle's order (none once unloaded).
    std::vector<std::string> GetAllAssetNames() const;
    // The picture (PNG or JPG) of an entry, decoded once and shared by later loads; null (with a
    // warning) for a name the bundle lacks or bytes that are not a picture, and after Unload.
    std::shared_ptr<Texture> LoadTexture(const std::string& name);
    // Releases the bundle. With `unloadAllLoadedObjects` the bundle also forgets the textures it
    // made (they live on where they are held); either way they are never destroyed from here.
    void Unload(bool unloadAllLoadedObjects);
    bool IsLoaded() const { return loaded_; }

private:
    std::vector<BundleFile::Entry> entries_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    bool loaded_ = true;
};

// One bundle fetch: done on a later frame with the bundle, or with an error text. Its progress
// rises from 0 to 1 while the bytes arrive.
class BundleRequest : public AsyncOperation {
public:
    float progress() const override;
    const std::string& error() const { return error_; }
    // The bundle (null after an error).
    std::shared_ptr<AssetBundle> assetBundle() const { return bundle_; }

private:
    friend class BundleCache;
    std::shared_ptr<std::atomic<float>> received_ = std::make_shared<std::atomic<float>>(0.0f);
    std::string error_;
    std::shared_ptr<AssetBundle> bundle_;
};

// The engine's versioned bundle cache: a copy of every bundle fetched, kept by address and
// version under the data folder ("BundleCache/<md5 of the address>/<version>.bundle"). A version
// held is read from there; another is downloaded (HTTP GET), checked, kept, then loaded. A
// download that fails, answers a status other than 2xx or is not a bundle keeps nothing and
// reports an error text ("HTTP 404", "connection refused", "not a content bundle").
class BundleCache {
public:
    static std::shared_ptr<BundleRequest> GetAssetBundle(const std::string& url, uint32_t version);
    static bool IsVersionCached(const std::string& url, uint32_t version);
    // Removes every kept copy; false when a copy could not be removed.
    static bool ClearCache();
    static std::filesystem::path Folder();
    static std::filesystem::path CopyPath(const std::string& url, uint32_t version);
};

} // namespace drift
