#pragma once
#include <cstdint>
#include <string>

#include "app/cache/FilePathName.h"
#include "app/cache/LoaderCacheMode.h"

namespace IMQV {

// The settings of one loader: where its cache lives, how files are named and
// kept, and how downloads are retried.
class LoaderManagement {
public:
    LoaderManagement() = default;
    LoaderManagement(const LoaderManagement& other) = default;
    LoaderManagement& operator=(const LoaderManagement& other) = default;

    LoaderCacheMode CacheMode = LoaderCacheMode::UseCached;
    FilePathName::AppPath CacheDirectoryEnum = FilePathName::AppPath::PersistentDataPath;
    std::string FolderName;
    // Name cached files after the MD5 of the URL.
    bool CacheAsPerUrl = false;
    std::string FileNamePrefix = "Pic";
    // Appended to file names, and selects the files that pruning counts.
    std::string FileExtension = ".png";
    std::uint32_t FileIndexFormatDigitsCount = 4;
    std::uint32_t FileNameStartingIndex = 0;
    std::string FileNameAndIndexSeparator = "_";
    // Files kept per folder; 0 keeps all.
    std::uint32_t MaxCacheFilePerFolder = 0;
    // Seconds a file is protected from pruning by count.
    std::uint32_t MinTimeForKeepingFiles = 0;
    // Seconds after which a file is pruned whatever the count.
    std::uint32_t MaxTimeForKeepingFiles = 0;
    std::uint32_t LoadingRetry = 0;
    float LoadingTimeOut = 0;

    // Prefix, separator, then (starting index + index) zero-padded to the digit
    // count clamped to 0..18: "Pic_0001" for index 1 with the defaults.
    std::string GenerateFileName(std::uint32_t index) const;
};

} // namespace IMQV
