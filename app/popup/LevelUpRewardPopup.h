#pragma once
#include <functional>
#include <vector>

#include "app/popup/RewardPopup.h"
#include "app/store/LootBoxExPopup.h"

class RewardListItem;

// The level-up celebration: the new level pops in, one loot-box cell (a second for a watched
// advertisement); the claim draws one car per cell from the common loot-box pool, grants them
// in one "GrantLootBoxItem" and hands over to the loot-box result dialog. Pooled in
// "PopupCommon"; opened by name as a popup with a PopupData. A failed grant keeps the dialog
// with the same drawn items, which a retry sends again.
class LevelUpRewardPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "LevelUpRewardPopup";
    static constexpr const char* DotLineItem = "FX_UI_DotLine";

    struct PopupData {
        int level = 0;
        RewardPopup::RewardItem rewardItem;
        std::function<void()> closeNotify; // run when the result dialog closes
        PopupData() = default;
        PopupData(int lv, RewardPopup::RewardItem item, std::function<void()> notify)
            : level(lv), rewardItem(std::move(item)), closeNotify(std::move(notify)) {}
    };

    drift::Ref<drift::Text> _textLevelNew;
    drift::Ref<drift::GameObject> _rtLevelFxRoot;
    drift::Ref<drift::GameObject> _rtButtonGroup;
    drift::Ref<drift::GameObject> _rtButtonReceive;
    drift::Ref<drift::GameObject> _rtPositionOne;
    drift::Ref<drift::GameObject> goButton;
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> goButtonAD;
    drift::Ref<drift::GameObject> goMessageAD;
    std::vector<drift::Ref<drift::GameObject>> _parentItems;

    std::vector<drift::Ref<RewardListItem>> _spawnedItems;
    PopupData _popupData;
    std::vector<LootBoxExPopup::LootBoxItem> _lootBoxItemList;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnClickShowAd();
    void OnClickClaim();
    void DoOpenBox(int count);
    void BuildLootBoxItemList(const std::vector<std::string>& spineCars);
    void GrantRewardItem(std::function<void(bool)> resultCallback);
    bool CheckMaxStar(const std::string& carId) const;
    void OnGrantLootBoxItemOK(bool success);
    // Attribution at levels 3, 7 and 10; the token tracked, or empty.
    static std::string UpdateAdjustEvent(int level);

    bool AdOffered() const { return _adOffered; }
    static void Build(drift::GameObject& root);

private:
    drift::Routine IEOpen();
    drift::Routine IESpawn(int index);
    bool _adOffered = true;  // the advertisement is offered once, and not after a claim
    bool _drawn = false;     // _lootBoxItemList holds this opening's draw (a retry resends it)
    bool _granting = false;
    int _openCount = 0;
};
