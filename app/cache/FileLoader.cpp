/*
 * Fetches one file, from the cache folder when a copy can be read there and by download otherwise.
 * Create makes the object and sets its limits; Load then records the request, settles the file
 * name and hands over to the disk lookup, which either answers or starts the download routine.
 * Settings in LMGT such as the extension or naming by address must be in place before Load,
 * because it reads them at once. Success and failure both end in Answer.
 */
#include "app/cache/FileLoader.h"

#include <filesystem>
#include <system_error>

#include "app/cache/CacheFolder.h"
#include "app/cache/FileMimeAndExtension.h"
#include "app/cache/LoaderFetch.h"
#include "app/cache/MD5Util.h"

namespace fs = std::filesystem;

namespace IMQV {

FileLoader* FileLoader::Create(std::uint32_t maxCacheFilePerFolder, FilePathName::AppPath cacheDirectoryEnum,
                               const std::string& name) {
    drift::GameObject* go = drift::GameObject::Create(name.empty() ? "[FileLoader]" : name);
    auto* loader = go->AddComponent<FileLoader>();
    loader->LMGT.MaxCacheFilePerFolder = maxCacheFilePerFolder;
    loader->LMGT.CacheDirectoryEnum = cacheDirectoryEnum;
    return loader;
}

FileLoader* FileLoader::Create() {
    LoaderManagement defaults;
    return Create(defaults.MaxCacheFilePerFolder, defaults.CacheDirectoryEnum, "");
}

void FileLoader::Load(const std::string& url, const std::string& fileName, const std::string& folderName,
                      OnComplete onComplete, std::uint32_t retry, float timeOut) {
    LMGT.FolderName = folderName;
    LMGT.CacheMode = LoaderCacheMode::UseCached;
    LMGT.LoadingRetry = retry;
    LMGT.LoadingTimeOut = timeOut;
    gameObject()->SetName(gameObject()->name() + " - " + std::to_string(index));
    this->timeOut = timeOut;
    this->onComplete = std::move(onComplete);

    const std::string folder = (fs::path(FilePathName::Instance().GetAppPath(LMGT.CacheDirectoryEnum)) / folderName).string();
    // An empty name fails here even when the address hash would have replaced it below.
    if (fileName.empty()) return Answer(std::nullopt, "");

    std::string name = fileName;
    // The hash replaces the caller's name, so one address maps to one cached file whatever name
    // was passed. The extension is added afterwards and is part of what gets checked.
    if (LMGT.CacheAsPerUrl && CacheFolder::ToLower(url).starts_with("http")) name = MD5Util::ToMD5Hash(url);
    name += LMGT.FileExtension;
    // A name that would leave the cache folder is refused before anything is sent or written.
    if (!CacheFolder::IsSafeFileName(name)) {
        drift::Trace::Warning("FileLoader: refused file name \"" + fileName + "\"");
        return Answer(std::nullopt, "");
    }
    _LoadFile(url, folder, name);
}

void FileLoader::_LoadFile(const std::string& url, const std::string& folder, const std::string& fileName) {
    const std::string cachedPath = (fs::path(folder) / fileName).string();
    std::error_code ec;
    if (!fs::exists(folder, ec)) fs::create_directories(folder, ec);

    const std::string streaming = FilePathName::Instance().GetAppPath(FilePathName::AppPath::StreamingAssetsPath);
    if (!streaming.empty() && folder.starts_with(streaming)) {
        // Shipped with the game: read it where it is, download only when it is not there.
        if (auto bytes = CacheFolder::Read(cachedPath)) return Answer(bytes, cachedPath);
        StartRoutine(Download(url, folder, cachedPath, LMGT.LoadingRetry));
        return;
    }
    // Without a callback there is nobody to hand the bytes to, so the copy is not read and the
    // download runs. A failed read also falls through to the download.
    if (fs::is_regular_file(cachedPath, ec) && onComplete) {
        if (auto bytes = CacheFolder::Read(cachedPath)) return Answer(bytes, cachedPath);
    }
    StartRoutine(Download(url, folder, cachedPath, LMGT.LoadingRetry));
}

// Parameters are taken by value because the routine is suspended while it waits and must not refer
// to strings of a caller that has returned. Each failed attempt starts a new routine with one
// retry less: retry 2 means at most three fetches, with a second's pause between them.
drift::Routine FileLoader::Download(std::string url, std::string folder, std::string cachedPath, std::uint32_t retry) {
    if (url.empty()) {
        Answer(std::nullopt, "");
        co_return;
    }
    url = FilePathName::Instance().EnsureValidPath(url);
    // A source that already lies in the cache folder is not written back over itself.
    const bool fromCacheFolder = CacheFolder::ToLower(url).find(CacheFolder::ToLower(folder)) != std::string::npos;

    auto result = std::make_shared<LoaderFetch::Result>();
    // The timeout is cut to whole seconds: 2.9 becomes 2, and 0.5 becomes 0, the same value that
    // zero or a negative timeout gives.
    co_await LoaderFetch::Fetch(url, timeOut > 0 ? static_cast<double>(static_cast<int>(timeOut)) : 0, result);
    if (!result->ok) {
        if (retry > 0) {
            co_await drift::Seconds(1);
            StartRoutine(Download(url, folder, cachedPath, retry - 1));
        } else {
            Answer(std::nullopt, "");
        }
        co_return;
    }
    // Runs only after a download, so an answer from a cached copy leaves both detected values
    // empty.
    FileMimeAndExtension::GetFileMimeAndExtension(result->bytes, _detectedFileMime, _detectedFileExtension, "");
    std::string path = cachedPath;
    if (!result->local && !fromCacheFolder) {
        // A failed write does not fail the request: the bytes are still delivered, with an empty
        // path.
        if (!CacheFolder::Write(cachedPath, result->bytes)) path.clear();
    }
    CacheFolder::DeleteOldestFiles(folder, LMGT.FileExtension, LMGT.MaxCacheFilePerFolder, LMGT.MinTimeForKeepingFiles,
                                   LMGT.MaxTimeForKeepingFiles);
    Answer(result->bytes, path);
}

void FileLoader::Answer(const std::optional<std::vector<std::uint8_t>>& bytes, const std::string& path) {
    if (_answered) return;
    // Set before the callback runs, so a second call made from inside it returns at once.
    _answered = true;
    drift::Engine::Destroy(gameObject());
    if (onComplete) onComplete(bytes, path);
}

} // namespace IMQV
