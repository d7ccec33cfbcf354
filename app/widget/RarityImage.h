#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"

// The rarity background behind a car's picture: the sprite "Rarity_" + the car's rarity of the
// data table ("common" for an empty id or a car the table lacks), greyed while the player's
// garage does not hold the car.
class RarityImage : public drift::Component {
public:
    drift::Ref<drift::Image> _image; // the background (its own object's image when unset)
    std::string _atlasUI = "UI";

    void SetRarity(const std::string& carId);
    // The sprite "Rarity_rare"; the material stays as it is.
    void SetRarityAsRare();
    // The rarity text SetRarity uses.
    static std::string RarityOf(const std::string& carId);

private:
    drift::Image* Target();
};
