/*
 * Does the disk work of the download cache: checking names, reading and writing whole files, and
 * pruning a folder by count and then by age. Nothing is kept between calls, so each one works from
 * its arguments and what the disk holds at that moment. Reading and writing take the path as
 * given, so a name has to pass the check before a path is built from it.
 */
#include "app/cache/CacheFolder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/fs/File.h"
#include "platform/trace/Trace.h"

namespace fs = std::filesystem;

namespace IMQV {

std::string CacheFolder::ToLower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char of 0x80 or above can have.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool CacheFolder::IsSafeFileName(const std::string& fileName) {
    if (fileName.empty()) return false;
    // The length 3 is passed because a plain literal would end at the NUL and leave it out of the
    // set.
    if (fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return false;
    return fileName.find("..") == std::string::npos;
}

std::optional<std::vector<std::uint8_t>> CacheFolder::Read(const std::string& path) {
    auto bytes = drift::File::ReadBytes(path);
    if (!bytes) return std::nullopt;
    return std::move(bytes).Value();
}

bool CacheFolder::Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const auto status = drift::File::WriteAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!status) drift::Trace::Warning("download cache: " + status.Error().Text());
    return status.Ok();
}

void CacheFolder::DeleteOldestFiles(const std::string& folder, const std::string& extension,
                                    std::uint32_t keepFileNum, std::uint32_t minKeepTime,
                                    std::uint32_t maxKeepTime) {
    std::error_code ec;
    if (keepFileNum == 0 || !fs::is_directory(folder, ec)) return;
    const std::string ext = ToLower(extension);
    struct Entry {
        fs::path path;
        fs::file_time_type written;
    };
    std::vector<Entry> files;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        if (!item.is_regular_file(ec)) continue;
        // Temporary names of writes in progress end otherwise, so they are never counted.
        if (!ToLower(item.path().filename().string()).ends_with(ext)) continue;
        files.push_back({item.path(), item.last_write_time(ec)});
    }
    // With exactly keepFileNum files the excess is 0, but the age pass below still runs.
    if (files.size() < keepFileNum) return;
    std::stable_sort(files.begin(), files.end(),
                     [](const Entry& a, const Entry& b) { return a.written < b.written; });

    const auto now = fs::file_time_type::clock::now();
    auto ageSeconds = [&](const Entry& e) {
        return std::chrono::duration<double>(now - e.written).count();
    };
    auto remove = [&](const Entry& e) {
        std::error_code rmError;
        fs::remove(e.path, rmError);
        if (rmError) drift::Trace::Warning("download cache: cannot delete " + e.path.string() + ": " + rmError.message());
    };
    // With 5 files and keepFileNum 3 the excess is 2, so only the two oldest are candidates. One
    // spared by minKeepTime is not replaced by a newer file, so more than 3 can remain.
    const size_t excess = files.size() - keepFileNum;
    std::vector<bool> removed(files.size(), false);
    for (size_t i = 0; i < excess; ++i) {
        if (minKeepTime != 0 && ageSeconds(files[i]) < minKeepTime) continue;
        remove(files[i]);
        removed[i] = true;
    }
    // Looks at the whole list, so it can leave fewer than keepFileNum files.
    if (minKeepTime < maxKeepTime) {
        for (size_t i = 0; i < files.size(); ++i)
            if (!removed[i] && ageSeconds(files[i]) > maxKeepTime) remove(files[i]);
    }
}

} // namespace IMQV
