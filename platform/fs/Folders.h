#pragma once
#include <filesystem>

namespace drift {

// Where the game's files live.
// - Persistent data folder (preferences, save files, caches): set explicitly
//   (--data-dir or a test), else $XDG_DATA_HOME/drift, else ~/.local/share/drift.
//   Created when first asked for.
// - Content root (read-only, shipped with the game): set explicitly
//   (--content-dir or a test), else $DRIFT_CONTENT_DIR, else the build's content/.
//   Resources are under content/Resources, streaming assets under
//   content/StreamingAssets.
class Folders {
public:
    static std::filesystem::path PersistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);

    static std::filesystem::path ContentRoot();
    static void SetContentRoot(const std::filesystem::path& path);
    static std::filesystem::path ResourcesPath();
    static std::filesystem::path StreamingAssetsPath();

    // Takes "--data-dir <path>", "--data-dir=<path>" and the same for
    // "--content-dir" from the command line; other arguments are left alone.
    static void ApplyArguments(int argc, const char* const* argv);

    // Forget explicit settings (test reset).
    static void Reset();
};

} // namespace drift
