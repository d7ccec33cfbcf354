#pragma once
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "platform/fs/Folders.h"

namespace drift {

// A fresh, empty persistent data folder under the system's temporary folder for
// the life of one test, so preferences and save files never reach the user's own
// folder and never leak from one test (or run) into the next. Point() again after
// a process reset, which forgets the setting.
class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const std::string& prefix = "drift-test-data-") {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        Point();
    }
    ~ScopedDataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    void Point() const { Folders::SetPersistentDataPath(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace drift
