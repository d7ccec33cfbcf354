/*
 * Turns encoded picture bytes into a texture through stb_image, or returns null with a warning.
 */
#include "app/cache/TextureDecoder.h"

#include <cstring>
#include <limits>

#include <stb/stb_image.h>

#include "platform/core/Log.h"

namespace IMQV {

std::shared_ptr<drift::Texture> TextureDecoder::Decode(const std::vector<std::uint8_t>& bytes) {
    // stb_image takes the length as an int, so larger buffers are refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        drift::Log::Warning("image decode: no picture bytes");
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 forces RGBA output whatever the source has, which the copy of width × height × 4
    // bytes relies on.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        drift::Log::Warning(std::string("image decode: ") + stbi_failure_reason());
        return nullptr;
    }
    auto texture = std::make_shared<drift::Texture>(width, height);
    std::memcpy(texture->pixels().data(), pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    texture->MarkChanged();
    return texture;
}

} // namespace IMQV
