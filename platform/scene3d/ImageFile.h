#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene3d/Texture.h"

namespace drift {

// Picture files: PNG and JPG bytes into RGBA textures, and PNG out (screenshots).
class ImageFile {
public:
    // Null (with the reason in `error`) for bytes that are not a picture it reads.
    static std::shared_ptr<Texture> Decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    // RGBA rows top to bottom; written through a temporary file and renamed into
    // place, so a failed write never leaves half a picture behind.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                         std::string* error = nullptr);
};

} // namespace drift
