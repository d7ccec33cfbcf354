#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "platform/scene3d/Texture.h"

namespace drift {

// An async texture load: completes on a later frame with the texture or null.
class TextureLoadOperation : public AsyncOperation {
public:
    std::shared_ptr<Texture> asset;
};

// Textures under resource paths ("Icons/Flag/KR"): generated ones registered by
// the game (placeholder art until real pictures exist) come first, then
// content/Resources/<path>.png or .jpg. A texture is made once and shared by
// every load of its path while anyone holds it.
class TextureLibrary {
public:
    using Factory = std::function<std::shared_ptr<Texture>()>;

    // Registers (or replaces) a generated texture; the factory runs on first load.
    static void Register(const std::string& path, Factory factory);
    static void Unregister(const std::string& path);
    // The texture at `path`, or null (with a warning for a file that does not
    // decode; a missing one is not reported).
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Completes at frame step 1 of the next frame with Load(path).
    static std::shared_ptr<TextureLoadOperation> LoadAsync(const std::string& path);

    // Forgets registrations, shared textures and loads in flight (test reset).
    static void Reset();
};

} // namespace drift
