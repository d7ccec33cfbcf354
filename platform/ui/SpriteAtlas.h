#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Sprite.h"

namespace drift {

// Sprites by name, grouped in named atlases ("UI", "Car", "Icon", ...). Until
// real art exists every sprite is generated placeholder art; the lookup is the
// same either way. Atlases are made on first lookup; a sprite name the atlas
// does not list gets a placeholder too (logged once per name when the atlas
// declared its names).
class SpriteAtlas {
public:
    // The atlas of that name (made empty on first use). Never null.
    static SpriteAtlas* Get(const std::string& atlasName);
    // Declares the names an atlas is expected to hold (so stray names are logged).
    static SpriteAtlas* Declare(const std::string& atlasName, const std::vector<std::string>& spriteNames,
                                Vector2 size = {128, 128});
    static bool Exists(const std::string& atlasName);
    // Forgets every atlas (tests).
    static void Reset();

    const std::string& name() const { return name_; }
    // Never null: unknown names get a placeholder.
    std::shared_ptr<const Sprite> GetSprite(const std::string& spriteName);
    bool HasSprite(const std::string& spriteName) const;
    // Real art (or a placeholder of a given size) under a name.
    std::shared_ptr<const Sprite> AddSprite(const std::string& spriteName, Vector2 size, Sprite::PixelSource pixels);
    size_t spriteCount() const { return sprites_.size(); }
    Vector2 defaultSize() const { return defaultSize_; }
    void SetDefaultSize(Vector2 s) { defaultSize_ = s; }

private:
    explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}
    std::shared_ptr<const Sprite> MakePlaceholder(const std::string& spriteName, Vector2 size);

    std::string name_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::set<std::string> declared_;
    bool hasDeclaredNames_ = false;
    Vector2 defaultSize_{128, 128};
};

} // namespace drift
