#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/ui/Image.h"

// The rarity icon of a car: the sprite "Rarity_" + a rarity text, at the sprite's own size.
class UIRarityIcon : public drift::Component {
public:
    std::string _atlasIcon = "UI";
    drift::Ref<drift::Image> _iconRarity; // its own object's image when unset

    void SetRarity(const std::string& rarity);
    // The rarity shown last ("" before the first).
    const std::string& Rarity() const { return _rarity; }

private:
    std::string _rarity;
};

// A car's star row: image i shows "StarOn" while i < star, else "StarOff" (as many images as
// the row holds).
class UIEvolutionStar : public drift::Component {
public:
    std::string _atlasIcon = "UI";
    std::vector<drift::Ref<drift::Image>> _imageStars;

    void SetStar(int star);
};

// The rarity backdrop of a 3D car stand: its renderer takes the material of the car's rarity;
// any other rarity text leaves it as it is.
class RarityBG : public drift::Component {
public:
    drift::Ref<drift::MeshRenderer> _renderBGPlane;
    std::shared_ptr<drift::Material> _matBGCommon, _matBGRare, _matBGEpic, _matBGLegendary;

    void SetRarity(const std::string& carId);
};

// The rarity texts and the generated sprites of the rarity widgets and the stat panel.
namespace RaritySprites {
inline const std::vector<std::string> Rarities = {"common", "rare", "epic", "legendary"};
// Declares "Rarity_" + each rarity, "StarOn", "StarOff" in "UI" and the four stat-row icons in
// "Icon", so the placeholder art knows them (and a stray name is logged).
void Declare();
} // namespace RaritySprites
