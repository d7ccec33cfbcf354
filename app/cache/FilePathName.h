#pragma once
#include <string>

// The platform's folders by kind, and the path-or-address fix-up that the
// download cache applies before asking the HTTP client or the disk.
class FilePathName {
public:
    enum class AppPath { PersistentDataPath = 0, TemporaryCachePath = 1, StreamingAssetsPath = 2, DataPath = 3 };

    // Created on first use.
    static FilePathName& Instance();

    // The folder of that kind; any other value gives empty text.
    std::string GetAppPath(AppPath path) const;
    // Addresses starting with "http" or "/idbfs/" (any case), "jar:" or
    // "file:///" are kept; any other path loses its leading "/" characters and
    // gets "file:///" in front.
    std::string EnsureValidPath(const std::string& pathOrUrl) const;
};
