#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/data_GameData.h"
#include "platform/ui/Text.h"

class RewardListItem;

// The dialog that shows and claims one single reward (a mission reward of the racing report, an
// attendance reward): one reward cell, six after a watched advertisement for five times a gold
// mission reward; the claim where it is its own job; the new-car showcase; the currency fly-in
// when it closes. Pooled in "PopupCommon"; opened by name as a popup with a PopupData. In the
// opener's close callback `_isReceived` tells whether the claim went through.
class RewardPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "RewardPopup";
    static constexpr int WATCH_AD_REWARD = 6;

    // One reward as every screen describes it.
    struct RewardItem {
        data_ItemType::Type rewardItemType = data_ItemType::Type::None;
        int missionId = 0;
        std::string carId;
        // Currency amount, parts, or for a maxed car its gem value (PopupData::UpdateData).
        int amount = 0;
        bool isMaxLevel = false;
        bool viewAd = false;
        bool isNewCar = false;
        std::string rewardTitle; // translated
        bool isMissionReward = false;
        bool onlyDisplay = false;
        bool fakeCurreny = false;

        RewardItem() = default;
        // A daily mission's reward of `count`: gold offers the advertisement; a car is the quest
        // car of today's rally track (its title-data row) with the mission's `reward` parts.
        RewardItem(const data_MissionInfo& missionData, int count);
        // The level-up reward: one loot box with the advertisement offer.
        explicit RewardItem(bool levelUP);
        // One loot box without the advertisement (the free loot box).
        static RewardItem LootBox();
        RewardItem(data_ItemType::Type type, int count, const std::string& car_Id, bool display, bool fakeCurreny);
    };

    struct PopupData {
        RewardItem rewardItem;
        std::string title; // localisation key
        bool showMoneyBox = false;
        // The opener's claim, run once at show instead of the dialog's own.
        std::function<void()> doClaimCallback;

        PopupData() = default;
        PopupData(std::string titleAlias, RewardItem item) : rewardItem(std::move(item)), title(std::move(titleAlias)) {}
        PopupData(std::string titleAlias, RewardItem item, std::function<void()> doClaim, bool showMoneyBox)
            : rewardItem(std::move(item)), title(std::move(titleAlias)), showMoneyBox(showMoneyBox),
              doClaimCallback(std::move(doClaim)) {}

        // isMaxLevel := an owned car at its top star (or with every part it needs); a car not
        // owned is marked new. True for a new car.
        bool CheckMaxStar(const std::string& carId);
        // The car's gem value: the first catalog price when it is in "GM", else 0.
        static int GetAmount(const std::string& carId);
        // For a car: CheckMaxStar, a maxed car's amount becomes its gem value; true for a new
        // car. Anything else: false, unchanged.
        bool UpdateData();
    };

    // Scene-set references (the template).
    drift::Ref<drift::Text> _textTitle;
    drift::Ref<drift::GameObject> _rtButtons;
    drift::Ref<drift::GameObject> _rtClaimButton;
    drift::Ref<drift::GameObject> _rtFirstPosition;
    drift::Ref<drift::GameObject> goButton;
    drift::Ref<drift::GameObject> goButtonCancel;
    drift::Ref<drift::GameObject> goButtonAD;
    drift::Ref<drift::GameObject> goMessageAD;
    drift::Ref<drift::Text> _textAdOldReward;
    drift::Ref<drift::Text> _textAdNewReward;
    std::vector<drift::Ref<drift::GameObject>> _parentItems;
    drift::Ref<drift::GameObject> _rtGemFrom;

    // Working state.
    std::vector<drift::Ref<RewardListItem>> _spawnedItemList;
    PopupData _popupData;
    int resultAmountMoney = 0;
    bool _isReceived = false;
    bool _isNewCar = false;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnClickClaim();
    void OnClickCancel();
    void OnClickShowAd();
    void DoPurchaseCar() { _isNewCar = false; }

    static void Build(drift::GameObject& root);
    // This dialog, the level-up dialog, the loot-box placeholders and the "CommonUI" items
    // "RewardListItem", "FX_UI_DustRing" and "FX_UI_DotLine".
    static void RegisterTemplates();

private:
    void SetClaimButtonPosition(bool isCenter);
    void DeSpawnAll();
    void ClaimRewardImmediately();
    void DoClaimMissionReward(bool showAd);
    // The car grant: parts of the car, or for a maxed car its gem value alone.
    void DoClaimCarReward();
    void DoClose();
    void DoShowPopupNewCar();
    drift::Routine IEShow();
    drift::Routine IESpawnNOpen(int index);
    drift::Routine IEWatchAdReward();
    drift::Routine IEShowNewCar();
    drift::RoutineHandle _IEShow;
    drift::RoutineHandle _coDoShowNewCar;
    bool _claiming = false; // a backend claim is on its way
    bool _closing = false;  // DoClose ran for this opening
    int _openCount = 0;     // tells a late answer which opening sent it
};
