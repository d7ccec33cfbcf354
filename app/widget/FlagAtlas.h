#pragma once
#include <string>

#include "platform/ui/SpriteAtlas.h"

// The nation-flag atlas ("Flag"): one sprite per code of GlobalStrings::NATIONS, drawn by
// PlaceholderArt::GenerateFlag until real flags exist. "DF" is the default flag: a code the
// atlas does not hold shows it.
class FlagAtlas {
public:
    static constexpr const char* AtlasName = "Flag";
    static constexpr const char* DEFAULT_FLAG = "DF";
    // The atlas, its sprites declared on first use.
    static drift::SpriteAtlas* Get();
    // `code` when the atlas holds it, else "DF".
    static std::string SpriteName(const std::string& code);
};
