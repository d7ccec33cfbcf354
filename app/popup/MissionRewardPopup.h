#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class RewardDataList;
class RarityImage;
class MissionRewardListItem;

// The generic reward dialog, opened by the name "MissionRewardPopup" with its PopupData (through
// PF_PlayerData::ShowReward / ShowRewardOnce): a batch already decided (claimed missions and
// mails, battle-pass tiers, a tier-up, the account-link reward). One cell per display row, 0.3 s
// apart, under the slot anchors (rows beyond the anchors are not shown but are flown in and
// granted); the new-car showcase for cars the player does not own; the currency fly-ins when the
// player confirms; with `rewardToServer` the batch goes to the grant chain as the dialog hides.
// Pooled in "PopupCommon".
class MissionRewardPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "MissionRewardPopup";

    // One shown reward of the batch.
    struct RewardItem {
        std::string id;   // car id or currency code
        // A car: the quantity id of its parts (or a maxed car's gem value); else the amount.
        int amount = 0;
        int maxLevelCarGemAmount = 0;
        bool isCar = false;
        bool isMaxLevel = false;
        bool isNewCar = false;
    };

    struct PopupData {
        // The list shown and, with rewardToServer, granted (the same object, never a copy).
        RewardDataList* rewardDataList = nullptr;
        // Keeps a list made for this dialog alive as long as the dialog's data (empty when the
        // list belongs to a manager or a screen).
        std::shared_ptr<RewardDataList> ownedList;
        // The fly-in shows the gold box.
        bool showMoneyBox = false;
        // Localisation key of the title.
        std::string title;
        // Grant the list when the dialog is hidden.
        bool rewardToServer = false;
        // The fly-in stacks the shown amounts as not yet granted (its count-up ends at the
        // balance plus everything stacked so far); false: it ends at the current balance.
        bool fakeCurrency = true;
        // Passed unchanged to the fly-in and the HUD's count-up.
        bool cashInAdvance = false;
        std::vector<RewardItem> rewardItemList;
        // Cars of the batch the player does not own, once each, in order of first appearance.
        std::vector<std::string> newCarList;

        // Rebuilds both lists from the batch's display rows, then CheckNewCar.
        void Init();
        void CheckNewCar();
        const std::vector<RewardItem>& GetRewardItemList() const { return rewardItemList; }
        const std::vector<std::string>& GetNewCarList() const { return newCarList; }
    };

    static constexpr const char* ItemName = "MissionRewardListItem";

    // Scene-set references (the template).
    drift::Ref<drift::Text> _textTitle;
    drift::Ref<drift::GameObject> _rtButtons;
    drift::Ref<drift::GameObject> _rtClaimButton;
    drift::Ref<drift::GameObject> _rtFirstPosition;
    drift::Ref<drift::GameObject> goButton;
    drift::Ref<drift::GameObject> goButtonCancel;
    drift::Ref<drift::GameObject> goButtonAD;
    drift::Ref<drift::Text> _textAdOldReward;
    drift::Ref<drift::Text> _textAdNewReward;
    std::vector<drift::Ref<drift::GameObject>> _parentItems;
    drift::Ref<drift::GameObject> _rtVcEffect;

    // Working state.
    std::vector<drift::Ref<MissionRewardListItem>> _spawnedItemList;
    PopupData _popupData;
    bool _hasData = false;
    bool _isDoShowPopupNewCar = false;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnClickClaim();
    void DoClose();
    // The new-car showcase ("LootBoxPickAnimPopup") after t seconds (scaled).
    void DoShowPopupNewCar(float t);
    void DoPurchaseCar() {}
    void DoShowLootBoxPickAnimPopup() {}

    static void Build(drift::GameObject& root);
    // This dialog and its "CommonUI" cell "MissionRewardListItem".
    static void RegisterTemplates();

private:
    void DeSpawnAll();
    void SpawnItem(int n);
    drift::Routine IEShow();
    drift::Routine IEShowNewCar(float t);
    drift::RoutineHandle _IEShow;
    drift::RoutineHandle _coDoShowNewCar;
};

// The pooled cell "MissionRewardListItem" of "CommonUI": the twin of RewardListItem for a batch
// row. A car shows the parts count of its quantity id and a maxed car its gem value; the cell
// reveals itself one frame after it is filled (content root hidden until then).
class MissionRewardListItem : public drift::Component {
public:
    std::string _atlasShop = "Shop";
    std::string _atlasCar = "Car";
    drift::Ref<drift::GameObject> _transform;   // content root
    drift::Ref<drift::GameObject> _goNewCar;
    drift::Ref<drift::GameObject> _goMaxLevel;
    drift::Ref<drift::GameObject> _goMaxAmount;
    drift::Ref<RarityImage> _rarityImage;
    drift::Ref<drift::Image> _imageICon;
    drift::Ref<drift::Text> _textName;
    drift::Ref<drift::Text> _textAmount;
    drift::Ref<drift::Text> _textGemAmount;
    drift::Ref<drift::GameObject> _rootfx;
    drift::Ref<drift::CanvasGroup> _canvasGroup;

    bool _isMaxLevel = false;
    bool _isNewCar = false;
    bool _isImmediatelyAnimation = false;
    bool _isShowEffect = false;

    void UpdateData(const MissionRewardPopup::RewardItem& rewardItem, bool immediatelyAnimation, bool showEffect);
    void SetRewardCar(const MissionRewardPopup::RewardItem& rewardItem);
    void SetRewardCurrency(const MissionRewardPopup::RewardItem& rewardItem);
    void DoAnimation();
    void OpenAnimation();
    void ShowObjecet();
    void ShowEffect();
    void ShowMaxLevelAnimation(float time);
    void DoClear();

    static void Build(drift::GameObject& root);

private:
    drift::Routine IEReveal();
    drift::Routine CoMaxItemShowFade(float time);
    drift::Routine IEDelay(float delay, std::function<void()> action);
    drift::RoutineHandle _coReveal;
    drift::RoutineHandle _coFade;
};
