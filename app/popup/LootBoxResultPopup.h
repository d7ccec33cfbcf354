#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "app/store/LootBoxExPopup.h"
#include "platform/ui/Text.h"

// PLACEHOLDER until the loot-box result reveal and the new-car showcase land: each of these
// lists what it was given and runs `closeNotify` when tapped (and closes). The PopupData are
// the real ones.
class LootBoxResultPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "LootBoxResultPopup";
    enum class PopupType : int { LootBox = 0, NonLootBox = 1 };
    struct PopupData {
        std::vector<LootBoxExPopup::LootBoxItem> items;
        PopupType type = PopupType::LootBox;
        std::function<void()> closeNotify;
    };

    drift::Ref<drift::Text> _textList;
    PopupData _popupData;

    void OnSet(const std::any& data) override;
    void OnShow() override;
    void OnClickClose();
    // The shown list: one line per item ("car_001 x20", "car_002 gems x300").
    std::string ListText() const;
    static void Build(drift::GameObject& root);
};

class LootBoxPickAnimPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "LootBoxPickAnimPopup";
    using PopupType = LootBoxResultPopup::PopupType;
    struct PopupData {
        std::vector<std::string> items; // car ids
        std::function<void()> closeNotify;
        PopupType type = PopupType::LootBox;
    };

    drift::Ref<drift::Text> _textList;
    PopupData _popupData;

    void OnSet(const std::any& data) override;
    void OnShow() override;
    void OnClickClose();
    static void Build(drift::GameObject& root);
};
