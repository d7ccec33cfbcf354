#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene3d/Texture.h"

namespace IMQV {

// Decodes JPG and PNG bytes into an RGBA texture.
class TextureDecoder {
public:
    // Nothing (and a log line) for bytes that are not a picture it reads.
    static std::shared_ptr<drift::Texture> Decode(const std::vector<std::uint8_t>& bytes);
};

} // namespace IMQV
