#pragma once
#include <functional>
#include <string>

#include "garage/carstats/CarStatsItem.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class UIRarityIcon;
class UIEvolutionStar;

// The stat panel's upgrade and evolution buttons: enabled and drawn normally, or disabled and
// grey.
class GarageExButtonController : public drift::Component {
public:
    drift::Ref<drift::GameObject> _goButtonUpgrade, _goButtonEvolution;
    drift::Ref<drift::Button> _ButtonUpgrade, _ButtonEvolution;
    drift::Ref<drift::Image> _imageButtonUpgrade, _imageButtonEvolution;
    bool _available = false;
    bool _canntUpgrade = false;

    // available: the car is created; canntUpgrade: not every part is at its cap (true enables the
    // upgrade button); canEvolution: the evolution (or creation) button is enabled. Without
    // `available` the upgrade button is disabled and grey and its object stays as it was.
    void UpdateData(bool available, bool canntUpgrade, bool canEvolution);
};

// The garage's stat panel for the viewed car, "CarStatsController" in the pool "GarageUI": name,
// rarity icon, stars, four stat rows, and the buttons to use, upgrade, create or evolve the car and
// to open loot boxes (each runs the callback given to Init). Slides in from the right.
class CarStatsController : public drift::Component {
public:
    static constexpr const char* PoolName = "GarageUI";
    static constexpr const char* ItemName = "CarStatsController";

    drift::Ref<drift::Text> _textCarName;
    drift::Ref<UIRarityIcon> _carRarity;
    drift::Ref<UIEvolutionStar> _evolutionStar;
    drift::Ref<drift::Text> _textButtonEvolution;
    drift::Ref<CarStatsItem> _statsTopSpeed, _statsAcceletion, _statsNitro, _statsTank;
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<GarageExButtonController> _buttonController;
    drift::Ref<drift::GameObject> tRootHandImprove, tRootHandLevelUp;
    drift::Ref<drift::GameObject> _tHandInput;

    std::string _carId;
    bool _owned = false;
    bool _maxLevel = false;
    bool _canEvolution = false;
    bool _isMaxStar = false;
    bool _selected = false;
    std::function<void(const std::string&)> _onSelect, _onUpgrade, _onEvolutiuon;
    std::function<void()> _onLootBox;

    void Init(std::function<void(const std::string&)> onSelect, std::function<void(const std::string&)> onUpgrade,
              std::function<void(const std::string&)> onEvolutiuon, std::function<void()> onLootBox);
    void DoShow(const std::string& carId, bool isSelectedCar);
    void DoHide();
    void UpdateData();
    void OnContentsShow();
    void OnContentsHide();

    void OnClickSelect();
    void OnClickUpgrade();
    void OnClickEvolution();
    void OnClickGoLootBox();

    void OnTutorialStartImprove();
    void OnTutorialStartLevelUp();
    void OnTutorialEnd();

    // The panel's template in "GarageUI" (the pool made if missing), the pointing hand in
    // "CommonUI" and the generated sprites.
    static void RegisterTemplates();
    static void Build(drift::GameObject& root);

private:
    void SetButtons();
    void SpawnHand(const drift::Ref<drift::GameObject>& parent);
};
