#pragma once
#include <functional>
#include <string>

#include "backend/data/QV_CarStats.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class CarStatsItemForUpgrade;

// One row of the part-upgrade dialog: the part's stat bar, the next level's gold on the row's
// button (or "Car/str_MaxLevel" at the car's cap) and the flash played after an upgrade. The
// row checks the cap and the gold itself on a tap and hands an affordable tap to the dialog
// through `onClickedUpgrade` (set while the dialog is shown).
class PartsItem : public drift::Component {
public:
    using ButtonIntDelegate = std::function<void(int)>;
    static constexpr const char* FlashPool = "CommonUI";
    static constexpr const char* FlashName = "FX_UI_Flash";

    QV_CarStats::PartsType _partsType = QV_CarStats::PartsType::Speed;
    std::string _carId;
    int _maxLevel = 1;
    bool _isMaxLevel = false;
    bool _canUpgrade = false;
    int _requirePrice = 0;
    ButtonIntDelegate onClickedUpgrade;

    drift::Ref<CarStatsItemForUpgrade> _carStats;
    drift::Ref<drift::Text> textPrice;
    drift::Ref<drift::GameObject> _goGoldIcon;
    drift::Ref<drift::Image> _imageButton; // grey (the greyscale material) while it cannot be used
    drift::Ref<drift::GameObject> _rootFlashFX;
    drift::Ref<drift::GameObject> _flashEffect; // spawned on the first flash, then kept

    // Takes the car, its cap, and fills the row.
    void UpdateData(const std::string& carId);
    // Fills the row from the garage: nothing changes for a car the garage does not hold.
    void UpdateData();
    // Bound to the row's button.
    void OnClickUpgrade();
    void PlayFlashEffect();
    // The tutorial's free level: "Shop/str_Free" on a usable button.
    void UpdatePriceForFree();
    // The car's base level of this part from its "CarStats" row; 0 without one.
    int GetCarDefaultStat() const;

    // Builds a row under `parent` (bar, price button, gold icon, flash root).
    static PartsItem* Build(drift::Transform& parent, const std::string& name, drift::Vector2 pos,
                            QV_CarStats::PartsType part);
};
