#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace IMQV {

// The file side of the download cache, shared by both loaders: safe names,
// reads, whole-file writes and pruning of a cache folder.
class CacheFolder {
public:
    static std::string ToLower(std::string text);

    // A cache file name must stay inside its folder: no "/" or "\", no "..",
    // no NUL, not empty.
    static bool IsSafeFileName(const std::string& fileName);

    // The file's bytes, or nothing when it cannot be read.
    static std::optional<std::vector<std::uint8_t>> Read(const std::string& path);
    // Writes under a temporary name in the folder, then renames into place, so
    // a cached file is always whole. False (and a log line) on failure.
    static bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes);

    // Keeps the `keepFileNum` most recently written files of the folder whose
    // name ends in `extension` (any case): nothing happens when the folder is
    // missing, `keepFileNum` is 0 or fewer files than that are listed. With
    // `minKeepTime` set, files written within that many seconds stay; with
    // `minKeepTime` < `maxKeepTime`, files older than `maxKeepTime` seconds go too.
    static void DeleteOldestFiles(const std::string& folder, const std::string& extension, std::uint32_t keepFileNum,
                                  std::uint32_t minKeepTime, std::uint32_t maxKeepTime);
};

} // namespace IMQV
