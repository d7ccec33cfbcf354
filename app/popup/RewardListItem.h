#pragma once
#include <string>

#include "app/popup/RewardPopup.h"
#include "platform/core/Core.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class RarityImage;

// The pooled reward cell "RewardListItem" of "CommonUI": icon, name, amount, the new-car and
// max-level marks and a maxed car's gem amount, which blinks; revealed at once or animated
// (the dust ring, a grow and a turn about the vertical axis).
class RewardListItem : public drift::Component {
public:
    static constexpr const char* ItemName = "RewardListItem";
    static constexpr const char* DustRingItem = "FX_UI_DustRing";

    std::string _atlasShop = "Shop";
    std::string _atlasCar = "Car";
    drift::Ref<drift::GameObject> _goNewCar;
    drift::Ref<drift::GameObject> _goMaxLevel;
    drift::Ref<drift::GameObject> _goMaxAmount;
    drift::Ref<RarityImage> _rarityImage;
    drift::Ref<drift::Image> _imageICon;
    drift::Ref<drift::Text> _textName;
    drift::Ref<drift::Text> _textAmount;
    drift::Ref<drift::Text> _textGemAmount;
    drift::Ref<drift::GameObject> _rootfx;
    drift::Ref<drift::CanvasGroup> _canvasGroup; // on the maxed car's gem amount

    bool _isMaxLevel = false;
    bool _isNewCar = false;

    void UpdateData(const RewardPopup::RewardItem& rewardItem, bool needShowAnimation);
    void DoShowAnimation(bool immediately, bool showEffect);
    void OpenAnimation();
    void ShowMaxItemFade();
    void DoClear();

    static void Build(drift::GameObject& root);

private:
    void ShowTexts();
    drift::Routine CoMaxItemShowFade();
    drift::Routine IEDelayAnimation(float delay, std::function<void()> action);
    drift::RoutineHandle _coFadeMaxItemShow;
};
