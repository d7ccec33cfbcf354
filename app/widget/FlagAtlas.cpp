/*
 * Fills the flag atlas on demand: SpriteName goes through Get, so a lookup needs no set-up call
 * before it.
 */
#include "app/widget/FlagAtlas.h"

#include "app/dialog/GlobalStrings.h"
#include "platform/ui/PlaceholderArt.h"

using namespace drift;

namespace {
constexpr int kWidth = 120, kHeight = 80;
} // namespace

SpriteAtlas* FlagAtlas::Get() {
    SpriteAtlas* atlas = SpriteAtlas::Get(AtlasName);
    // The sprite count stands for "already filled": with at least one sprite per nation, declaring
    // and adding are skipped.
    if (atlas->spriteCount() >= GlobalStrings::NATIONS.size()) return atlas;
    SpriteAtlas::Declare(AtlasName, GlobalStrings::NATIONS, {kWidth, kHeight});
    for (const std::string& code : GlobalStrings::NATIONS)
        atlas->AddSprite(code, {kWidth, kHeight}, [code] { return PlaceholderArt::GenerateFlag(code, kWidth, kHeight); });
    return atlas;
}

std::string FlagAtlas::SpriteName(const std::string& code) {
    return Get()->HasSprite(code) ? code : std::string(DEFAULT_FLAG);
}
