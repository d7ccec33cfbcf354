#include "tools/loaders/DemoImageLoader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"
#include "platform/scene3d/ImageFile.h"
#include "platform/ui/RawImage.h"

using namespace drift;
namespace fs = std::filesystem;

void ImageLoader::Start() { StartRoutine(Run()); }

bool ImageLoader::Exists(const std::string& fileName) {
    std::error_code ec;
    return fs::is_directory(fs::path(fileName).parent_path(), ec) && fs::is_regular_file(fileName, ec);
}

bool ImageLoader::SaveImage(const std::string& path, const std::vector<std::uint8_t>& imageBytes) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string_view bytes(reinterpret_cast<const char*>(imageBytes.data()), imageBytes.size());
    return File::WriteAtomic(path, bytes).Ok();
}

std::optional<std::vector<std::uint8_t>> ImageLoader::LoadImage(const std::string& path) {
    if (!Exists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Routine ImageLoader::DownloadImage(std::string url, std::string pathToSaveImage) {
    auto answer = std::make_shared<std::optional<HttpResponse>>();
    Http::Get(url, [answer](const HttpResponse& r) { *answer = r; });
    auto arrived = [answer] { return answer->has_value(); };
    co_await Until(arrived);
    // Network and HTTP errors are ignored: nothing is saved; a failed save is ignored too.
    if ((*answer)->Ok()) SaveImage(pathToSaveImage, (*answer)->body);
}

Routine ImageLoader::Run() {
    _savePath = (Folders::StreamingAssetsPath() / kFolder).string();
    co_await NextFrame();
    const std::string logo = (fs::path(_savePath) / kLogoFile).string();
    if (Exists(logo)) {
        if (auto bytes = LoadImage(logo)) {
            auto texture = ImageFile::Decode(*bytes);
            if (texture && imageLogo) imageLogo->texture = texture;
        }
    } else {
        co_await DownloadImage(logoUrl, logo);
    }
    done = true;
}
