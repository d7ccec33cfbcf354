#pragma once
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/QV_SpinData.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// One odds row: the rarity, the car's name and its chance ("33.33%").
class ViewSpinDataListItem : public drift::Component {
public:
    static constexpr const char* RARITY_COMMON = "common";
    static constexpr const char* RARITY_RARE = "rare";
    static constexpr const char* RARITY_EPIC = "epic";

    drift::Ref<drift::Text> _textRarity;
    drift::Ref<drift::Text> _textName;
    drift::Ref<drift::Text> _textValue;

    // A rarity other than the three keeps the rarity text as it was.
    void init(const QV_ViewSpinData& viewSpinData);
    // The chance as shown: the float in the general form (at most 7 significant digits) and "%".
    static std::string ValueText(float spinValue);
};

// The odds view "ViewSpinDataPopup" ("PopupCommon"): every car of a pool with its chance, in two
// columns (the left holds n / 2 rows, the right the rest), the background growing 50 per row of
// the longer column. Opened by the paid loot-box screen's odds button with a PopupData.
class ViewSpinDataPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "ViewSpinDataPopup";
    static constexpr int INTERVAL_SiZE_Y = 50;
    struct PopupData {
        std::vector<QV_ViewSpinData> list;
        std::string title;
    };

    drift::Ref<drift::GameObject> _tLeftList, _tRightList;
    std::vector<drift::Ref<ViewSpinDataListItem>> _listItem;
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> _rtBg;
    drift::Ref<drift::Text> _textTitle;
    PopupData _popupData;
    float _preferredWidth = 1100;
    float _preferredHeight = 260;
    int _sizeY = 0;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnClickCancel();
    static void Build(drift::GameObject& root);

private:
    void SetList(drift::GameObject* parent, int count, int offset);
};
