/*
 * Holds the process-wide settings object and takes the title choice from what is on disk.
 */
#include "platform/backend/BackendSettings.h"

#include <filesystem>

namespace drift {

void BackendSettings::SelectTitleFromDataFolder(const std::string& persistentDataPath) {
    std::error_code ec;
    // With ec, a missing or unreadable path gives false instead of throwing, so the live title
    // stays selected.
    useDevelopmentTitle = std::filesystem::is_directory(std::filesystem::path(persistentDataPath) / "go_dev", ec);
}

BackendSettings& BackendSettings::Active() {
    static BackendSettings settings;
    return settings;
}

} // namespace drift
