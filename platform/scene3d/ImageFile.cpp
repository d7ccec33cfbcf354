/*
 * Moves pictures between encoded bytes and RGBA pixels through stb. Load reads a file and hands it
 * to Decode, while WritePng encodes fully in memory before it touches the disk. Failures come back
 * as null or false, with a reason when the caller passed an error string.
 */
#include "platform/scene3d/ImageFile.h"

#include <cstring>
#include <limits>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/fs/File.h"

namespace drift {

std::shared_ptr<Texture> ImageFile::Decode(const std::vector<uint8_t>& bytes, std::string* error) {
    // stb takes the length as an int, so larger buffers are refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = "no picture bytes";
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // The last argument makes stb deliver four channels whatever the file holds, which the copy
    // size below relies on.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(width, height);
    std::memcpy(texture->pixels().data(), pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    texture->MarkChanged();
    return texture;
}

std::shared_ptr<Texture> ImageFile::Load(const std::string& path, std::string* error) {
    auto bytes = File::ReadBytes(path);
    if (!bytes) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    std::string why;
    auto texture = Decode(bytes.Value(), &why);
    if (!texture && error) *error = path + ": " + why;
    return texture;
}

bool ImageFile::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    std::string png;
    // stb may hand over the PNG in several pieces, so each one is appended.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // The last argument is the row stride in bytes, without padding: 100 pixels take 400.
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot encode the picture";
        return false;
    }
    FileStatus status = File::WriteAtomic(path, png);
    if (!status) {
        if (error) *error = status.Error().Text();
        return false;
    }
    return true;
}

} // namespace drift
