/*
 * Maps folder kinds to paths and turns plain paths into file addresses.
 */
#include "app/cache/FilePathName.h"

#include <filesystem>

#include "app/cache/CacheFolder.h"
#include "platform/fs/Folders.h"

FilePathName& FilePathName::Instance() {
    static FilePathName instance;
    return instance;
}

std::string FilePathName::GetAppPath(AppPath path) const {
    switch (path) {
    case AppPath::PersistentDataPath: return drift::Folders::PersistentDataPath().string();
    // Only names the folder and does not create it. temp_directory_path throws when the system has
    // no usable temporary directory.
    case AppPath::TemporaryCachePath: return (std::filesystem::temp_directory_path() / "drift-cache").string();
    case AppPath::StreamingAssetsPath: return drift::Folders::StreamingAssetsPath().string();
    case AppPath::DataPath: return drift::Folders::ContentRoot().string();
    }
    return "";
}

std::string FilePathName::EnsureValidPath(const std::string& pathOrUrl) const {
    // The lowered copy serves the tests only; the returned text keeps its case.
    const std::string lower = IMQV::CacheFolder::ToLower(pathOrUrl);
    if (lower.starts_with("http") || lower.starts_with("/idbfs/")) return pathOrUrl;
    if (pathOrUrl.starts_with("jar:") || pathOrUrl.starts_with("file:///")) return pathOrUrl;
    const size_t first = pathOrUrl.find_first_not_of('/');
    return "file:///" + (first == std::string::npos ? std::string() : pathOrUrl.substr(first));
}
