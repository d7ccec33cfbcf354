#pragma once
#include <functional>
#include <string>

#include "app/store/LootBoxExPopup.h"
#include "platform/core/Core.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class RarityImage;
class UIRarityIcon;

// One loot-box result cell, the pooled "LootBoxListItem" of "CommonUI": the car's picture on its
// rarity background, name, rarity icon, the parts count or (a car needing no more parts) the gem
// count with a grey picture, the new-car and maximum markers. Revealed at once or with an opening
// (the dust ring, a grow and a turn about the vertical axis); an "epic" car gets the shine.
class LootBoxListItem : public drift::Component {
public:
    static constexpr const char* ItemName = "LootBoxListItem";
    static constexpr const char* DustRingItem = "FX_UI_DustRing";
    static constexpr const char* EpicShineItem = "FX_UI_EpicShine";

    std::string _atlasCar = "Car";
    drift::Ref<drift::Image> _imageCar;
    drift::Ref<drift::Text> _textName;
    drift::Ref<drift::Text> _textAmount;
    drift::Ref<drift::Text> _textAmount_Gem;
    drift::Ref<RarityImage> _rarityImage;
    drift::Ref<UIRarityIcon> _uiRarityIcon;
    drift::Ref<drift::GameObject> goNewCarIcon;
    drift::Ref<drift::GameObject> goGemIcon;
    drift::Ref<drift::GameObject> goMaxLevel;
    drift::Ref<drift::GameObject> goMaxAmount;
    drift::Ref<drift::GameObject> _rootfx;
    std::string goPrefabFx = EpicShineItem; // the shine's template in "CommonUI"
    drift::Ref<drift::CanvasGroup> _canvasGroup;

    bool _isMaxLevel = false;
    bool _isNewCar = false;
    bool _isEpicItem = false;
    drift::Ref<drift::GameObject> _tShines, _tSuperPassive, _tGlowDot;

    void UpdateData(const LootBoxExPopup::LootBoxItem& boxItem);
    void DoShowAnimation(bool immediately);
    void ShowMaxItemFade();
    void DoClear();
    bool IsBlinking() const { return _coFadeMaxItemShow.IsRunning(); }

    static void Build(drift::GameObject& root);

private:
    void OpenAnimation();
    void ShowContents();
    void SpawnShineEffect();
    drift::Routine IEDelayAnimation(float delay, std::function<void()> delayAction);
    drift::Routine CoMaxItemShowFade();
    drift::RoutineHandle _coFadeMaxItemShow;
};
