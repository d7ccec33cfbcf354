#pragma once
#include <functional>
#include <string>

#include "app/store/LootBoxExPopup.h"
#include "platform/core/Core.h"

namespace drift {
class Image;
class Text;
class UIImageEffect;
} // namespace drift
class UIToggleButton;

// One offer button of the paid loot-box screen (1x or 10x): the offer it buys follows the tab
// and, on the loot-box tab, the "LT" balance; price, currency icon, struck-through price and a
// grey look when the balance is short.
class LootBoxConfirmButton : public drift::Component {
public:
    using LootBoxType = data_LootBoxBundleInfo::LootBoxType;
    using GachaType = data_LootBoxBundleInfo::GachaType;

    int _count = 1;
    LootBoxType _lootBoxType = LootBoxType::None;
    std::function<void(LootBoxType)> onClick;
    drift::Ref<drift::Image> _imageButton;
    drift::Ref<drift::Image> _imageItemType;
    drift::Ref<drift::Text> _textPrice;
    drift::Ref<drift::Text> _textPriceOriginal;

    void Init(GachaType gachaType, int count);
    void SetLootBox();
    void SetButton();
    void SetButtonForTutorial();
    void OnClick();
    bool isGrey() const { return _grey; }

private:
    void SetGrey(bool grey);
    bool _grey = false;
};

// The box visual of one tab: a glow behind it, raising stars and a box glow while a box opens.
// Effects come from "CommonUI" and go back there.
class LootBoxGroupItem : public drift::Component {
public:
    static constexpr const char* GlowDot = "FX_UI_GlowDot";
    static constexpr const char* RaisingStar = "FX_UI_RaisingStar";
    static constexpr const char* GlowLootBox = "FX_UI_GlowLootBox";

    data_LootBoxBundleInfo::GachaType _gachaType = data_LootBoxBundleInfo::GachaType::None;
    drift::Ref<drift::GameObject> _goUIContents;
    drift::Transform* _tRootFX = nullptr;
    drift::Transform* _tRootFXRaising = nullptr;
    drift::Color _colorGlow = drift::Color::white();
    drift::Ref<drift::GameObject> _particleGlow, _particleRaisingStar, _particleLootBox;

    void Init(data_LootBoxBundleInfo::GachaType gachaType);
    // The glow held before goes back to its pool first: one glow per group at most.
    void DoShow();
    void DoHide();
    void DoPreOpenBox();
    void DoOpenBox();
    void DoClear();
    // The first virtual-currency price of a catalog item, 0 when none.
    static int GetLootBoxPrice(const std::string& boxId);

    // The effects' templates in "CommonUI".
    static void RegisterEffects();
};

// The tab bar: the loot-box tab and the pick-up tab; a tab already on does nothing.
class LootBoxMenu : public drift::Component {
public:
    UIToggleButton* _toggleLootBox = nullptr;
    UIToggleButton* _togglePickUpBox = nullptr;
    std::function<void()> onClickLootBox, onClickPickUpBox;

    void Init();
    void OnClickLootBox();
    void OnClickPickUpBox();
};

// The screen's templates: the dialog "LootBoxExPopup" and its effects.
class LootBoxScreen {
public:
    static void RegisterTemplates();
};
