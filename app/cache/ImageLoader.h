#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/cache/FilePathName.h"
#include "app/cache/LoaderCacheMode.h"
#include "app/cache/LoaderManagement.h"
#include "platform/core/Core.h"
#include "platform/scene3d/Texture.h"

namespace IMQV {

// A one-shot loader of a picture through the download cache: answers once
// with the texture and the request's index (no texture on failure), then
// destroys its object.
class ImageLoader : public drift::Component {
public:
    using CacheMode = LoaderCacheMode;
    using OnComplete = std::function<void(std::shared_ptr<drift::Texture> texture, std::uint32_t index)>;

    static ImageLoader* Create(std::uint32_t maxCacheFilePerFolder, FilePathName::AppPath cacheDirectoryEnum,
                               const std::string& name);
    static ImageLoader* Create();

    void Load(std::uint32_t index, const std::string& url, const std::string& fileName, const std::string& folderName,
              CacheMode cacheMode, OnComplete onComplete, std::uint32_t retry, float timeOut);
    // Takes a copy of `lmgt` and names the file after the index (GenerateFileName).
    void Load(std::uint32_t index, const std::string& url, const LoaderManagement& lmgt, OnComplete onComplete);

    const std::string& DetectedFileMime() const { return _detectedFileMime; }
    const std::string& DetecedFileExtension() const { return _detectedFileExtension; }

    std::uint32_t index = 0;
    float timeOut = 10;
    OnComplete onComplete;
    LoaderManagement LMGT;

private:
    void _LoadFile(const std::string& url, const std::string& folder, const std::string& fileName);
    drift::Routine Download(std::string url, std::string folder, std::string cachedPath, std::uint32_t retry);
    void Answer(std::shared_ptr<drift::Texture> texture);

    std::string _detectedFileMime;
    std::string _detectedFileExtension;
    bool _answered = false;
};

} // namespace IMQV
