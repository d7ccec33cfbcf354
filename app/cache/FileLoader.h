#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cache/FilePathName.h"
#include "app/cache/LoaderManagement.h"
#include "platform/core/Core.h"

namespace IMQV {

// A one-shot loader of a file through the download cache: answers once with
// the file's bytes and its cached path (nothing and "" on failure), then
// destroys its object. A cached copy is used as it is.
class FileLoader : public drift::Component {
public:
    using OnComplete = std::function<void(const std::optional<std::vector<std::uint8_t>>& bytes, const std::string& path)>;

    // A new scene object named `name` (or "[FileLoader]") carrying a loader
    // that keeps `maxCacheFilePerFolder` files in its folder under that base.
    static FileLoader* Create(std::uint32_t maxCacheFilePerFolder, FilePathName::AppPath cacheDirectoryEnum,
                              const std::string& name);
    static FileLoader* Create();

    void Load(const std::string& url, const std::string& fileName, const std::string& folderName,
              OnComplete onComplete, std::uint32_t retry, float timeOut);

    const std::string& DetectedFileMime() const { return _detectedFileMime; }
    const std::string& DetecedFileExtension() const { return _detectedFileExtension; }

    std::uint32_t index = 0;
    float timeOut = 10;
    OnComplete onComplete;
    LoaderManagement LMGT;

private:
    void _LoadFile(const std::string& url, const std::string& folder, const std::string& fileName);
    drift::Routine Download(std::string url, std::string folder, std::string cachedPath, std::uint32_t retry);
    // Calls back (only the first time) and destroys the object.
    void Answer(const std::optional<std::vector<std::uint8_t>>& bytes, const std::string& path);

    std::string _detectedFileMime;
    std::string _detectedFileExtension;
    bool _answered = false;
};

} // namespace IMQV
