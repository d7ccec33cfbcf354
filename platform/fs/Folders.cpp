/*
 * Decides where persistent data and content live, from explicit settings first, then environment
 * variables, then built-in defaults. Command-line arguments end up in the same setters that tests
 * use. The two settings share one mutex, and the path methods return copies. Defaults are worked
 * out again on each call, so a changed environment shows at once when nothing is set explicitly.
 */
#include "platform/fs/Folders.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/reset/ProcessReset.h"

#ifndef DRIFT_CONTENT_DIR
#define DRIFT_CONTENT_DIR "content"
#endif

namespace drift {

namespace {

// An empty path means "not set"; the mutex guards both paths.
struct FolderSettings {
    std::mutex mutex;
    std::filesystem::path persistent;
    std::filesystem::path content;
};

// Built on first use, so it is ready even when called during static initialization.
FolderSettings& Settings() {
    static FolderSettings settings;
    return settings;
}

std::filesystem::path DefaultPersistentPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as missing, here and for HOME.
    if (xdg && *xdg) return std::filesystem::path(xdg) / "drift";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "drift";
    return std::filesystem::current_path() / "drift-data";
}

} // namespace

std::filesystem::path Folders::PersistentDataPath() {
    std::filesystem::path path;
    {
        FolderSettings& s = Settings();
        std::lock_guard lock(s.mutex);
        path = s.persistent.empty() ? DefaultPersistentPath() : s.persistent;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec); // a failure shows on the first write
    return path;
}

void Folders::SetPersistentDataPath(const std::filesystem::path& path) {
    FolderSettings& s = Settings();
    std::lock_guard lock(s.mutex);
    s.persistent = path;
}

std::filesystem::path Folders::ContentRoot() {
    {
        FolderSettings& s = Settings();
        std::lock_guard lock(s.mutex);
        if (!s.content.empty()) return s.content;
    }
    const char* env = std::getenv("DRIFT_CONTENT_DIR");
    if (env && *env) return env;
    return DRIFT_CONTENT_DIR;
}

void Folders::SetContentRoot(const std::filesystem::path& path) {
    FolderSettings& s = Settings();
    std::lock_guard lock(s.mutex);
    s.content = path;
}

std::filesystem::path Folders::ResourcesPath() {
    return ContentRoot() / "Resources";
}

std::filesystem::path Folders::StreamingAssetsPath() {
    return ContentRoot() / "StreamingAssets";
}

void Folders::ApplyArguments(int argc, const char* const* argv) {
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        for (auto [flag, setter] : {std::pair{std::string_view("--data-dir"), &Folders::SetPersistentDataPath},
                                    std::pair{std::string_view("--content-dir"), &Folders::SetContentRoot}}) {
            // The value is consumed by ++i, so it is not examined as a flag itself. A flag in last
            // place has no value and is ignored.
            if (arg == flag && i + 1 < argc) {
                setter(argv[++i]);
            } else if (arg.size() > flag.size() && arg.substr(0, flag.size()) == flag && arg[flag.size()] == '=') {
                // For "--data-dir=/x" the flag is 10 characters, the '=' sits at index 10 and the
                // path starts at 11. "--data-dir=" gives an empty path, which removes the setting.
                setter(std::filesystem::path(arg.substr(flag.size() + 1)));
            }
        }
    }
}

void Folders::Reset() {
    FolderSettings& s = Settings();
    std::lock_guard lock(s.mutex);
    s.persistent.clear();
    s.content.clear();
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::Folders::Reset);
} // namespace
