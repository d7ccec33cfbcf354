#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileResult.h"

namespace drift {

// Whole-file reads and crash-safe writes.
class File {
public:
    static FileResult<std::string> ReadText(const std::filesystem::path& path);
    static FileResult<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& path);

    // Writes a temporary file in the same folder, flushes it to disk and renames
    // it over `path`, so the file is always either the old one or the new one,
    // whole. Missing parent folders are created. On failure the temporary file is
    // removed, the old file is untouched and the error is returned.
    static FileStatus WriteAtomic(const std::filesystem::path& path, std::string_view contents);

    static bool Exists(const std::filesystem::path& path);
    // Removing a file that does not exist succeeds.
    static FileStatus Delete(const std::filesystem::path& path);

    // Tests: the next WriteAtomic fails after writing part of its temporary file,
    // as a full disk would.
    static void FailNextWriteForTests();
};

} // namespace drift
