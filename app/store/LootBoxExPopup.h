#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"

class LootBoxConfirmButton;
class LootBoxGroupItem;
class LootBoxMenu;

// The paid loot-box screen "LootBoxExPopup" (pool "PopupLobby", opened as a page by
// GameController::OnClickLootBox): the loot-box and pick-up tabs, each with a 1x and a 10x
// offer paid in "LT" or "GM"; a purchase subtracts the price, rolls on the device, grants the
// drawn cars through "GrantLootBoxItem" under a fresh roll id and refunds through
// "RefundLootBoxItem" when the grant fails. Also the loot-box lesson of the story tutorial.
//
// This header also holds what the other loot-box dialogs share: the item record and the one
// item building (app/store/LootBoxExPopup.cpp). The screen's steps, its controls and its
// layout are the garage's (garage/lootbox/), registered by LootBoxScreen::RegisterTemplates.
class LootBoxExPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "LootBoxExPopup";
    using LootBoxType = data_LootBoxBundleInfo::LootBoxType;
    using GachaType = data_LootBoxBundleInfo::GachaType;
    using Events = PF_GamePlay::GameplayEventTypes;

    struct LootBoxItem {
        std::string carId;
        // Car: parts of the car; Gem: gems instead, the car needing no more parts.
        data_ItemType::Type rewardItemType = data_ItemType::Type::Car;
        int quantityId = 0;
        // Parts for a Car item, gems for a Gem item.
        int displayCount = 0;
        bool isNewCar = false;
    };

    // Clears `list` and fills it with one item per drawn car id, in draw order: parts by a
    // quantity index drawn anew for every item (`QV_Data::GetLBGrant`, shown as
    // `GetLBCount`), or the car's "GM" catalog price in gems when `CheckMaxLevel` says the car
    // needs no more parts.
    static void BuildLootBoxItemList(std::vector<LootBoxItem>& list, const std::vector<std::string>& spineCars);
    // True when the next item of this car must be gems: the player owns it and it has the
    // highest star, or its parts plus the parts of the items already in `list` reach what
    // every star up to the highest still needs. A car not owned never turns into gems.
    static bool CheckMaxLevel(const std::vector<LootBoxItem>& list, const std::string& carId);
    // The currency code an offer is paid in (its item type's `vcKey`); none without that row.
    static std::optional<std::string> GetVCKey(const data_LootBoxBundleInfo& info);

    // ---- the screen (garage/lootbox/LootBoxScreen.cpp) ----
    // The screen's channel (LootBoxChannel); only EnterLootBox is heard.
    static void RaiseGameplayEvent(Events type, const std::string& arg = "");
    void OnGameplayEventReceived(Events type, const std::string& arg);

    LootBoxGroupItem* _lootBoxLootBox = nullptr;
    LootBoxGroupItem* _lootBoxPickUp = nullptr;
    drift::Ref<drift::GameObject> _goLootBox, _goPickUpBox;
    LootBoxGroupItem* _curLootBoxGroupItem = nullptr;
    LootBoxMenu* _lootboxMenu = nullptr;
    LootBoxConfirmButton* _lootBoxConfirmButtonOne = nullptr;
    LootBoxConfirmButton* _lootBoxConfirmButtonTen = nullptr;
    GachaType _gachaBoxType = GachaType::None;
    const data_LootBoxBundleInfo* _curLootBoxBundleInfo = nullptr;
    // Created with the screen, cleared but never replaced: the result dialog holds it.
    std::vector<LootBoxItem> _lootBoxItemList;
    int _gemQuantity = 0;
    bool _needUpdate = false;
    drift::Ref<drift::GameObject> _goTouchBlock, _goNpcGroup, _rtContents;
    drift::Transform* _tRootNpc = nullptr;
    drift::Ref<drift::GameObject> _npcGuide;
    drift::Transform* _tRootHand = nullptr;
    drift::Ref<drift::GameObject> _tHandInput;
    // The roll id of the purchase in flight (32 hex digits), empty between purchases.
    std::string _rollId;

    void OnEnable() override;
    void OnDisable() override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;

    void OnClickCancel();
    void OnClickViewSpinData();
    void OnClickLootBox();
    void OnClickPickUpBox();
    void SetConfirmButton();
    void OnClickGoGacha(LootBoxType lootboxType);
    void ProcessLootBox();
    void DoOpen();
    void OnPurchaseStoreItemOk();
    void GrantLootBoxItem();
    void OnGrantLootBoxItemOK(bool success);
    void OnGrantLootBoxItemOK();
    void DoMoneyTransferGetGem();
    void OnLootBoxOpenFinish();
    // The draws of an offer: its pool and count, or none for a type that rolls nothing.
    static std::optional<std::vector<std::string>> SetSpinData(LootBoxType type, std::string* failure = nullptr);

    // Tutorial lesson (main step 5).
    void HandelTutorial();
    void OnWaitLootboxPlay();
    void OnClickTutorialCommonOne();
    void BuildLootBoxItemListForTutorial();

    static void Build(drift::GameObject& root);

private:
    void PurchaseFailed();
    void OnRefunded();
    std::vector<std::string> _drawnCars; // the roll of the purchase in flight, made before paying
    int _opening = 0; // bumped on every show: answers for an earlier showing are dropped
};
