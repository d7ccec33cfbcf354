#pragma once
#include <optional>
#include <string>

#include "app/dialog/KelDialog.h"
#include "backend/data/QV_O_CarItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class RarityImage;
class UIEvolutionStar;

// The car creation and evolution dialog ("EvolutionPopup" of "PopupCommon"): the cost of the
// next star (parts of the car and gold) with the car before and after. A confirmed evolution
// hands the request to the garage (`EvolutionStart` on the garage channel, after the login
// guard) and the dialog closes at once; the garage's evolution controller does the rest. The
// story tutorial's creation and evolution steps run here without a server call. Its static
// rules are the evolution rules the garage and the store share, over the in-memory garage and
// title data (the rules themselves: carrules/CarRules.h). The layout is the garage's.
class EvolutionPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "EvolutionPopup";

    struct PopupData {
        std::string _carId;
        PopupData() = default;
        explicit PopupData(std::string carId) : _carId(std::move(carId)) {}
    };

    PopupData _popupData;
    std::optional<QV_O_CarItem> _myCarItem;
    int _requirePrice = 0;
    int _requireParts = 0;
    bool _isEnoughParts = false;
    bool _isEnoughGold = false;
    bool _isMaxStar = false;
    bool _isWorking = false; // the in-dialog request only

    drift::Ref<drift::Text> _textTitle, _textRequirement, _textInfo, _textPrice, _textMessage;
    drift::Ref<drift::Image> _imageButton; // grey (the greyscale material) while it cannot be used
    drift::Ref<RarityImage> _beforeRarity, _afterRarity;
    drift::Ref<drift::Image> _imageBeforeCarIcon, _imageAfterCarIcon;
    std::string _atlasCar = "Car";
    drift::Ref<UIEvolutionStar> _uiUIEvolutionStarBefore, _uiUIEvolutionStarAfter;
    drift::Ref<drift::GameObject> _goCancel;
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> _tRootHand;
    drift::Ref<drift::GameObject> _tHandInput;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override {}
    void OnClickEvolution();
    void OnClickCancel();
    void UpdateStatsData();
    void UpdateText();
    // A second way to send the request from the dialog itself; nothing calls it.
    void StartEvolution();

    // True when the car is owned and has star 3 (above 2); false when not owned.
    static bool IsMaxStar(const std::string& carId);
    // `Rt` of the car's "CarStats" row; 0 without one.
    static int GetCarRarity(const std::string& carId);
    // Parts and gold of the next star's enhance row (the creation row for a car not owned):
    // 16 parts without a "CarStats" or enhance row; the gold is 0 then and when not owned.
    static int GetRequireCount(const std::string& carId);
    static int GetRequirePrice(const std::string& carId);
    // Parts needed from the current star to star 3: the sum of `count` of the car
    // spec's evolution rows (B, A or S by the car's "CarStats" rarity 0, 1 or
    // other) whose star lies in (current, 3]; the largest int when the car is
    // not owned or has no "CarStats" row.
    static int GetTotlaRequireCount(const std::string& carId);

    // The requirement colours.
    static drift::Color EnoughColor() { return drift::Color(0, 1, 0, 1); }
    static drift::Color ShortColor() { return drift::Color(1, 0.3f, 0, 1); }

private:
    void DoEvolution();
    void ShowTutorialHand(int nextSubStep);
    void DoTutorialEvolution(int nextSubStep);
    drift::Routine IEUpgradeWorkingEffect();
    bool _succeeded = true;
};
