#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace drift {
class RawImage;
}

// The demo logo cache (not IMQV::ImageLoader): at start it shows "Logo.png" from
// StreamingAssets/Images when the file is there, otherwise it downloads the picture from
// `logoUrl` and saves it there, to be shown at the next start.
class ImageLoader : public drift::Component {
public:
    static constexpr const char* kFolder = "Images";
    static constexpr const char* kLogoFile = "Logo.png";
    // The logo's address (a setting of the scene object; a placeholder by default).
    std::string logoUrl = "http://127.0.0.1:9080/Images/Logo.png";
    drift::RawImage* imageLogo = nullptr;
    std::string _savePath;
    std::string _fileName;
    bool done = false; // the start routine has finished (shown, saved or given up)

    void Start() override;
    static bool Exists(const std::string& fileName);
    drift::Routine DownloadImage(std::string url, std::string pathToSaveImage);
    // Writes the bytes (folder made when needed) under a temporary name, then renames.
    static bool SaveImage(const std::string& path, const std::vector<std::uint8_t>& imageBytes);
    static std::optional<std::vector<std::uint8_t>> LoadImage(const std::string& path);

private:
    drift::Routine Run();
};
