/*
 * Saves and loads 8-bit RGBA pictures through stb, whose code is compiled into this unit by the
 * macros below. Both methods report failure by returning false and filling the error text if one
 * was passed.
 */
#include "platform/render/PngFile.h"

#include <cstdio>
#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace drift {

bool PngFile::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // The result in ec is not checked here: if the folder is missing, the write below fails and
    // reports it.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Next to the target, so the rename stays within one directory.
    std::string tmp = path + ".tmp";
    if (!stbi_write_png(tmp.c_str(), width, height, 4, rgba.data(), width * 4)) {
        fs::remove(tmp, ec);
        if (error) *error = "cannot write " + tmp;
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        if (error) *error = "cannot move the picture to " + path;
        return false;
    }
    return true;
}

bool PngFile::Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string* error) {
    int channels = 0;
    // Asks for 4 channels whatever the file holds, so the size below is right for grey or RGB
    // files too; channels receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        if (error) *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return false;
    }
    // Copied out because stb owns data until it is freed. A failed load leaves rgba untouched.
    rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

} // namespace drift
