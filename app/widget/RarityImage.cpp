/*
 * Takes the sprite name from the car's rarity and the grey state from the player's garage, and
 * applies both to the image that Target finds. Without an image the setters do nothing.
 */
#include "app/widget/RarityImage.h"

#include "app/util/KelConstants.h"
#include "backend/player/PF_PlayerData.h"

using namespace drift;

std::string RarityImage::RarityOf(const std::string& carId) {
    if (carId.empty()) return "common";
    std::string rarity = KelConstants::GetCarRarity(carId);
    return rarity.empty() ? "common" : rarity;
}

Image* RarityImage::Target() {
    // Looked up only while the reference is unset, then kept for later calls.
    if (!_image) _image = gameObject()->GetComponent<Image>();
    return _image.Get();
}

void RarityImage::SetRarity(const std::string& carId) {
    Image* image = Target();
    if (!image) return;
    image->SetSprite(_atlasUI, "Rarity_" + RarityOf(carId));
    image->SetGreyscale(PF_PlayerData::GetCarItem(carId) == nullptr);
}

void RarityImage::SetRarityAsRare() {
    if (Image* image = Target()) image->SetSprite(_atlasUI, "Rarity_rare");
}
