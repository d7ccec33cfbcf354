#pragma once
#include <array>
#include <functional>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/CellView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class RarityImage;
class UIEvolutionStar;

// One car of the garage carousel: picture (grey while not created), rarity background, stars,
// the sum of its part levels, its parts towards the next star as a bar and a text, the in-use
// and viewed marks, the use button (a created, viewed car not in use) and the ready icon.
class GarageExCarListItem : public drift::CellView {
public:
    static constexpr const char* TemplateName = "Prefabs/Garage/GarageExCarListItem";
    static constexpr float MAX_PROGRESS_SIZE = 218;
    static constexpr int COLOR_NORMAL = 0;
    static constexpr int COLOR_MAX_LEVEL = 1;

    struct GarageCarInfo {
        std::string carId;
        bool isSelectedCar = false;
        bool isViewCar = false;
    };
    using CellButtonStringClickedDelegate = std::function<void(const std::string&)>;

    CellButtonStringClickedDelegate onCellClicked, onUseCarClicked;
    std::string _atlasCar = "Car";
    drift::Ref<drift::Image> _imageCar, _imageProgress;
    drift::Ref<drift::GameObject> _rtProgressImage;
    drift::Ref<UIEvolutionStar> _evolutionStar;
    drift::Ref<RarityImage> _rarityImage;
    std::array<drift::Color, 2> _colorParts{drift::Color(0.2f, 0.75f, 1, 1), drift::Color(1, 0.75f, 0.1f, 1)};
    drift::Ref<drift::GameObject> _goInUse, _goView, _goSelectButton, _goUpgradeIcon, _goTrackBuffIconIcon;
    drift::Ref<drift::Text> textCollect, textUpgradeLevel;

    std::string _carId;
    GarageCarInfo _garageCarInfo;
    bool _isMaxLevel = false, _isMaxStar = false, _canSelect = false, _canUpgrade = false;

    void UpdateData(const std::string& carId, const GarageCarInfo& garageCarInfo);
    void UpdateData();
    void RefreshCellView() override { UpdateData(); }
    void OnClickItem();
    void OnClickUseItem();

    // The cell's layout (the carousel's template).
    static void Build(drift::GameObject& root);
    static void RegisterTemplate();
};
