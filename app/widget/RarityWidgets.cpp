/*
 * Shows rarity and stars on UI images and a 3D plane, and declares the placeholder sprites for
 * them. UIRarityIcon takes a rarity text, while RarityBG takes a car id and gets the text from
 * RarityImage::RarityOf. The sprite names built in the setters must match those that Declare adds.
 */
#include "app/widget/RarityWidgets.h"

#include "app/widget/RarityImage.h"
#include "platform/ui/PlaceholderArt.h"
#include "platform/ui/SpriteAtlas.h"

using namespace drift;

void UIRarityIcon::SetRarity(const std::string& rarity) {
    // Stored before the image check, so Rarity() is up to date even when there is no image.
    _rarity = rarity;
    if (!_iconRarity) _iconRarity = gameObject()->GetComponent<Image>();
    Image* icon = _iconRarity.Get();
    if (!icon) return;
    icon->SetSprite(_atlasIcon, "Rarity_" + rarity);
    // Has to follow SetSprite, because the size comes from the sprite just set.
    icon->SetNativeSize();
}

void UIEvolutionStar::SetStar(int star) {
    // With star = 3 and five images, images 0 to 2 show "StarOn" and 3 and 4 "StarOff"; zero or
    // less turns them all off.
    for (size_t i = 0; i < _imageStars.size(); ++i)
        if (Image* image = _imageStars[i].Get())
            image->SetSprite(_atlasIcon, static_cast<int>(i) < star ? "StarOn" : "StarOff");
}

void RarityBG::SetRarity(const std::string& carId) {
    MeshRenderer* plane = _renderBGPlane.Get();
    if (!plane) return;
    const std::string rarity = RarityImage::RarityOf(carId);
    if (rarity == "common") plane->material = _matBGCommon;
    else if (rarity == "rare") plane->material = _matBGRare;
    else if (rarity == "epic") plane->material = _matBGEpic;
    else if (rarity == "legendary") plane->material = _matBGLegendary;
}

void RaritySprites::Declare() {
    // Generated art at the sizes the widgets draw them (the rarity icon takes its sprite's size).
    auto generate = [](const std::string& atlasName, const std::string& name, int size) {
        SpriteAtlas* atlas = SpriteAtlas::Get(atlasName);
        // Names the atlas already holds are skipped, so a repeated Declare adds nothing twice.
        if (atlas->HasSprite(name)) return;
        atlas->AddSprite(name, {static_cast<float>(size), static_cast<float>(size)},
                         [name, size] { return PlaceholderArt::Generate(name, size, size); });
    };
    for (const std::string& r : Rarities) generate("UI", "Rarity_" + r, 64);
    generate("UI", "StarOn", 64);
    generate("UI", "StarOff", 64);
    for (const char* name : {"CarStat_MaxSpeed64", "CarStat_Acceleration64", "CarStat_BoostCharging64", "CarStat_BoostTank64"})
        generate("Icon", name, 64);
}
