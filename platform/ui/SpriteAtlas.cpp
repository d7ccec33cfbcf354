/*
 * Keeps a process-wide table of named atlases, each caching its sprites by name. GetSprite returns
 * the cached sprite or makes a placeholder, and AddSprite later swaps art into that same object.
 * Declared names only decide which lookups log a warning and what HasSprite answers; declaring
 * them makes no sprites.
 */
#include "platform/ui/SpriteAtlas.h"

#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"
#include "platform/ui/PlaceholderArt.h"

namespace drift {
namespace {
std::map<std::string, std::unique_ptr<SpriteAtlas>>& Atlases() {
    static std::map<std::string, std::unique_ptr<SpriteAtlas>> all;
    return all;
}
} // namespace

SpriteAtlas* SpriteAtlas::Get(const std::string& atlasName) {
    auto& all = Atlases();
    auto it = all.find(atlasName);
    // The constructor is private, which rules out std::make_unique here.
    if (it == all.end()) it = all.emplace(atlasName, std::unique_ptr<SpriteAtlas>(new SpriteAtlas(atlasName))).first;
    return it->second.get();
}

// Can be called again for the same atlas: names add up, while the default size is replaced and
// applies to placeholders made from then on.
SpriteAtlas* SpriteAtlas::Declare(const std::string& atlasName, const std::vector<std::string>& names, Vector2 size) {
    SpriteAtlas* a = Get(atlasName);
    a->hasDeclaredNames_ = true;
    a->defaultSize_ = size;
    for (auto& n : names) a->declared_.insert(n);
    return a;
}

bool SpriteAtlas::Exists(const std::string& atlasName) { return Atlases().count(atlasName) > 0; }

// Destroys the atlases, so pointers from Get dangle afterwards; sprites still held through a
// shared_ptr live on.
void SpriteAtlas::Reset() { Atlases().clear(); }

std::shared_ptr<const Sprite> SpriteAtlas::MakePlaceholder(const std::string& spriteName, Vector2 size) {
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    // The generator runs on first use of the pixels, so it captures the name and size by value.
    auto sprite = std::make_shared<Sprite>(name_, spriteName, size,
                                           [spriteName, w, h] { return PlaceholderArt::Generate(spriteName, w, h); }, true);
    sprites_[spriteName] = sprite;
    return sprite;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) {
    auto it = sprites_.find(spriteName);
    if (it != sprites_.end()) return it->second;
    // Reached only for names not cached yet; the placeholder is cached next, so the warning
    // appears once per name.
    if (hasDeclaredNames_ && !declared_.count(spriteName))
        Trace::Warning("atlas '" + name_ + "' has no sprite '" + spriteName + "': placeholder shown");
    return MakePlaceholder(spriteName, defaultSize_);
}

bool SpriteAtlas::HasSprite(const std::string& spriteName) const {
    // Also true for a declared name with no sprite yet, and for a stray name that already received
    // a placeholder.
    return sprites_.count(spriteName) > 0 || declared_.count(spriteName) > 0;
}

std::shared_ptr<const Sprite> SpriteAtlas::AddSprite(const std::string& spriteName, Vector2 size, Sprite::PixelSource pixels) {
    auto it = sprites_.find(spriteName);
    if (it != sprites_.end()) { // keep the object: images may point at it
        it->second->ReplacePixels(size, std::move(pixels));
        return it->second;
    }
    auto sprite = std::make_shared<Sprite>(name_, spriteName, size, std::move(pixels), false);
    sprites_[spriteName] = sprite;
    declared_.insert(spriteName);
    return sprite;
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::SpriteAtlas::Reset);
} // namespace
