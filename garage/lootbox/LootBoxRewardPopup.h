#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ads/AdBlocker.h"
#include "app/popup/RewardPopup.h"
#include "app/store/LootBoxExPopup.h"

class RewardListItem;

// The free loot box a watched advertisement gives ("LootBoxRewardPopup", pool "PopupCommon"):
// one closed box; the claim rolls one car from the common pool, grants it through
// "GrantLootBoxItem" as the roll "FreeLootbox" (gems for a fully served car in "GemAmount")
// and hands over to the loot-box result dialog. A failed grant keeps the dialog, the rolled
// items and their roll id: the next claim sends that same roll again.
class LootBoxRewardPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "LootBoxRewardPopup";

    struct PopupData {
        AdBlocker::AdPlace adType = AdBlocker::AdPlace::FreeLootbox;
        RewardPopup::RewardItem rewardItem;
        std::function<void()> closeNotify;
        std::optional<std::string> titleAlias;
        PopupData() = default;
        PopupData(AdBlocker::AdPlace ad, RewardPopup::RewardItem item, std::function<void()> notify)
            : adType(ad), rewardItem(std::move(item)), closeNotify(std::move(notify)), titleAlias(GetAlias(ad)) {}
        PopupData(std::string title, RewardPopup::RewardItem item, std::function<void()> notify)
            : rewardItem(std::move(item)), closeNotify(std::move(notify)), titleAlias(std::move(title)) {}
        static std::optional<std::string> GetAlias(AdBlocker::AdPlace ad) {
            if (ad == AdBlocker::AdPlace::FreeLootbox) return std::string("Popup/str_AdReward");
            return std::nullopt;
        }
    };

    drift::Ref<drift::Text> _textTitle;
    drift::Ref<drift::GameObject> _rtContents, _rtButtonGroup, goButton, _rtPositionOne, _rtGemFrom;
    std::vector<drift::Ref<drift::GameObject>> _parentItems;
    std::vector<drift::Ref<RewardListItem>> _spawnedItems;
    drift::Vector3 _rtVec{};
    PopupData _popupData;
    std::vector<LootBoxExPopup::LootBoxItem> _lootBoxItemList;
    int _gemQuantity = 0;
    // The roll of a claim whose grant has not been answered as granted (kept for the retry).
    std::string _rollId;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnClickClaim();
    void DoOpenBox(int count);
    void GrantRewardItem();
    void OnGrantLootBoxItemOK(bool success);
    bool granting() const { return _granting; }

    static void Build(drift::GameObject& root);

private:
    drift::Routine IEOpen();
    drift::Routine IESpawn(int index);
    bool _granting = false;
    int _opening = 0;
};
