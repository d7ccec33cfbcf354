/*
 * Fetches one picture, from the cache folder or by download, and decodes it to a texture. Create
 * makes the object, and Load records the request and picks the path by cache mode: UseCached tries
 * the disk first, while Replace and NoCache go straight to the download routine. That routine
 * decodes before it stores, so only bytes that gave a texture reach the cache. Success and failure
 * both end in Answer, which lets just the first result through.
 */
#include "app/cache/ImageLoader.h"

#include <filesystem>
#include <system_error>

#include "app/cache/CacheFolder.h"
#include "app/cache/FileMimeAndExtension.h"
#include "app/cache/LoaderFetch.h"
#include "app/cache/MD5Util.h"
#include "platform/scene3d/ImageFile.h"

namespace fs = std::filesystem;

namespace IMQV {

namespace {
// Nothing (and a log line) for bytes that are not a picture.
std::shared_ptr<drift::Texture> DecodePicture(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    auto texture = drift::ImageFile::Decode(bytes, &error);
    if (!texture) drift::Trace::Warning("image decode: " + error);
    return texture;
}
} // namespace

ImageLoader* ImageLoader::Create(std::uint32_t maxCacheFilePerFolder, FilePathName::AppPath cacheDirectoryEnum,
                                 const std::string& name) {
    drift::GameObject* go = drift::GameObject::Create(name.empty() ? "[ImageLoader]" : name);
    auto* loader = go->AddComponent<ImageLoader>();
    loader->LMGT.MaxCacheFilePerFolder = maxCacheFilePerFolder;
    loader->LMGT.CacheDirectoryEnum = cacheDirectoryEnum;
    return loader;
}

ImageLoader* ImageLoader::Create() {
    LoaderManagement defaults;
    return Create(defaults.MaxCacheFilePerFolder, defaults.CacheDirectoryEnum, "");
}

void ImageLoader::Load(std::uint32_t index, const std::string& url, const LoaderManagement& lmgt,
                       OnComplete onComplete) {
    // Replaces all settings, including the folder base and file limit given to Create.
    LMGT = LoaderManagement(lmgt);
    Load(index, url, LMGT.GenerateFileName(index), LMGT.FolderName, LMGT.CacheMode, std::move(onComplete),
         LMGT.LoadingRetry, timeOut);
}

void ImageLoader::Load(std::uint32_t index, const std::string& url, const std::string& fileName,
                       const std::string& folderName, CacheMode cacheMode, OnComplete onComplete, std::uint32_t retry,
                       float timeOut) {
    this->index = index;
    LMGT.FolderName = folderName;
    LMGT.CacheMode = cacheMode;
    LMGT.LoadingRetry = retry;
    LMGT.LoadingTimeOut = timeOut;
    gameObject()->SetName(gameObject()->name() + " - " + std::to_string(index));
    this->timeOut = timeOut;
    this->onComplete = std::move(onComplete);

    // Returns before the naming steps, so no hash or extension is applied and an empty file name
    // is accepted. The empty folder tells _LoadFile not to build a path.
    if (cacheMode == CacheMode::NoCache) {
        // Nothing touches the disk: the name is passed on as it is.
        _LoadFile(url, "", fileName);
        return;
    }
    const std::string folder = (fs::path(FilePathName::Instance().GetAppPath(LMGT.CacheDirectoryEnum)) / folderName).string();
    if (fileName.empty()) return Answer(nullptr);
    std::string name = fileName;
    // Naming by address lets requests with different indexes share one cached file when their
    // address is the same.
    if (LMGT.CacheAsPerUrl && url.starts_with("http")) name = MD5Util::ToMD5Hash(url);
    name += LMGT.FileExtension;
    // Checked after the extension is added, because the whole name is joined to the folder.
    if (!CacheFolder::IsSafeFileName(name)) {
        drift::Trace::Warning("ImageLoader: refused file name \"" + fileName + "\"");
        return Answer(nullptr);
    }
    _LoadFile(url, folder, name);
}

void ImageLoader::_LoadFile(const std::string& url, const std::string& folder, const std::string& fileName) {
    const std::string cachedPath = folder.empty() ? fileName : (fs::path(folder) / fileName).string();
    if (LMGT.CacheMode == CacheMode::UseCached) {
        std::error_code ec;
        if (!fs::exists(folder, ec)) fs::create_directories(folder, ec);
        if (fs::is_regular_file(cachedPath, ec) && onComplete) {
            // A copy that can be read settles the request, whatever decoding makes of it. Only a
            // failed read goes on to the download.
            if (auto bytes = CacheFolder::Read(cachedPath)) return Answer(DecodePicture(*bytes));
        }
    }
    StartRoutine(Download(url, folder, cachedPath, LMGT.LoadingRetry));
}

// The strings are copied into the routine because it outlives the call that started it. With retry
// 1 a failing address is fetched at most twice, one second apart, before the request is answered
// without a texture.
drift::Routine ImageLoader::Download(std::string url, std::string folder, std::string cachedPath,
                                     std::uint32_t retry) {
    if (url.empty()) {
        Answer(nullptr);
        co_return;
    }
    url = FilePathName::Instance().EnsureValidPath(url);
    // Compared without regard to case. True means the source is itself in the cache folder, so
    // writing it back would be pointless.
    const bool fromCacheFolder = CacheFolder::ToLower(url).find(CacheFolder::ToLower(folder)) != std::string::npos;

    auto result = std::make_shared<LoaderFetch::Result>();
    // The fraction of the timeout is dropped, so 10.5 waits as 10 and anything below 1 is passed
    // as 0.
    co_await LoaderFetch::Fetch(url, timeOut > 0 ? static_cast<double>(static_cast<int>(timeOut)) : 0, result);
    // Bytes that are no picture fail like a failed texture request.
    std::shared_ptr<drift::Texture> texture = result->ok ? DecodePicture(result->bytes) : nullptr;
    if (!texture) {
        if (retry > 0) {
            co_await drift::Seconds(1);
            StartRoutine(Download(url, folder, cachedPath, retry - 1));
        } else {
            Answer(nullptr);
        }
        co_return;
    }
    // Called without a file name, so types that share a signature get their default. A picture
    // answered from the cache skips this step and leaves the detected values empty.
    FileMimeAndExtension::GetFileMimeAndExtension(result->bytes, _detectedFileMime, _detectedFileExtension, "");
    if (LMGT.CacheMode != CacheMode::NoCache) {
        // The result of the write is not needed: the texture is already in memory and is delivered
        // even if storing it failed.
        if (!result->local && !fromCacheFolder) CacheFolder::Write(cachedPath, result->bytes);
        // Pruning follows the write so that the new file is counted; as the latest written it is
        // the last candidate for removal by count.
        CacheFolder::DeleteOldestFiles(folder, LMGT.FileExtension, LMGT.MaxCacheFilePerFolder,
                                       LMGT.MinTimeForKeepingFiles, LMGT.MaxTimeForKeepingFiles);
    }
    Answer(texture);
}

// The index goes back with the texture, so one callback can serve many loaders and tell their
// answers apart.
void ImageLoader::Answer(std::shared_ptr<drift::Texture> texture) {
    if (_answered) return;
    // Marked before the callback is invoked, so a nested call cannot deliver a second answer.
    _answered = true;
    drift::Engine::Destroy(gameObject());
    if (onComplete) onComplete(std::move(texture), index);
}

} // namespace IMQV
