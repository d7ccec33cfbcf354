/*
 * Shows a level-up with one reward card, a second one after a watched advertisement, and turns the
 * cards into drawn items on claim. The number of spawned cards drives the draw: OnClickClaim hands
 * it to DoOpenBox, which rolls, grants and, on success, opens the result dialog that in turn
 * closes this one. _openCount identifies the current opening so that late answers to an earlier
 * one are dropped, while _drawn, _granting and _adOffered decide which clicks still count.
 */
#include "app/popup/LevelUpRewardPopup.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/RewardListItem.h"
#include "app/store/PF_GameData.h"
#include "app/store/SpinSpinSpin.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/standins/AttributionRecorder.h"
#include "platform/tween/Tween.h"

using namespace drift;
using ItemType = data_ItemType::Type;


void LevelUpRewardPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void LevelUpRewardPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    // Running tweens are ended before the reset so they cannot overwrite the start values: the
    // badge grows from almost nothing and the buttons wait 300 units below their place.
    if (RectTransform* rt = PopupLayout::RectOf(_rtLevelFxRoot)) {
        Tween::Kill(rt);
        rt->SetLocalScale({0.01f, 0.01f, 0.01f});
    }
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtonGroup)) {
        Tween::Kill(rt);
        rt->anchoredPosition = {0, -300};
    }
}

void LevelUpRewardPopup::OnShow() {
    // The advertisement and grant callbacks keep the number of their opening; an answer begun in
    // opening 4 is ignored once this makes it 5.
    ++_openCount;
    _spawnedItems.clear();
    _lootBoxItemList.clear();
    _drawn = false;
    _granting = false;
    _adOffered = true;
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) Tween::Scale(rt, 1.0f, 0.2f).SetEase(Ease::OutBack);
    // The advertisement path moves the claim button and the first card and hides its own controls,
    // so a reused popup has to put all of these back.
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtonReceive)) rt->anchoredPosition = {-220, 188};
    if (RectTransform* rt = PopupLayout::RectOf(_rtPositionOne)) rt->anchoredPosition = {0, 0};
    PopupLayout::SetActive(goButton, true);
    PopupLayout::SetActive(goButtonAD, true);
    PopupLayout::SetActive(goMessageAD, true);
    if (Text* t = _textLevelNew.Get()) t->text = std::to_string(_popupData.level);
    StartRoutine(IEOpen());
    if (_popupData.level >= 3 && _popupData.level <= 10) UpdateAdjustEvent(_popupData.level);
}

void LevelUpRewardPopup::OnHide() {
    // A cell may already be gone, hence the check; a live one is cleared before it returns to the
    // pool for its next use.
    for (auto& ref : _spawnedItems)
        if (RewardListItem* cell = ref.Get()) {
            cell->DoClear();
            Pools::Despawn(cell->gameObject());
        }
    _spawnedItems.clear();
    KelDialog::OnHide();
}

// The steps add up: the badge starts at 0.03 s, the effect, sound and first card follow at 0.23 s,
// and the buttons slide in at 1.23 s, about a second after the card they claim.
Routine LevelUpRewardPopup::IEOpen() {
    co_await Seconds(0.03);
    if (RectTransform* rt = PopupLayout::RectOf(_rtLevelFxRoot)) {
        // The second tween starts 0.4 s later, when the badge may no longer exist, so a Ref is
        // captured and resolved again.
        Ref<GameObject> badge = _rtLevelFxRoot;
        Tween::Scale(rt, 1.3f, 0.4f).SetEase(Ease::OutBack).OnComplete([badge] {
            if (RectTransform* r = PopupLayout::RectOf(badge)) Tween::Scale(r, 1.0f, 0.5f).SetEase(Ease::OutBack);
        });
    }
    co_await Seconds(0.2);
    Transform* badge = _rtLevelFxRoot ? &_rtLevelFxRoot->transform() : &transform();
    if (GameObject* fx = Pools::Spawn("CommonUI", DotLineItem, badge)) Pools::Despawn(fx, 1.0f);
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::LevelUp);
    StartRoutine(IESpawn(0));
    co_await Seconds(1);
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtonGroup)) Tween::AnchorPosY(rt, 0, 0.5f);
}

// The index selects the parent slot: 0 for the regular card, 1 for the advertisement's. A missing
// slot or pool item ends the routine without a card, so the claim does not count one.
Routine LevelUpRewardPopup::IESpawn(int index) {
    if (index < 0 || index >= static_cast<int>(_parentItems.size())) co_return;
    GameObject* go = Pools::Spawn("CommonUI", RewardListItem::ItemName, &_parentItems[index]->transform());
    RewardListItem* cell = go ? go->GetComponent<RewardListItem>() : nullptr;
    if (!cell) co_return;
    cell->UpdateData(_popupData.rewardItem, true);
    Ref<RewardListItem> ref(cell);
    // Listed before the wait, so the card already counts for a claim and OnHide can return it even
    // if its animation has not begun.
    _spawnedItems.push_back(ref);
    co_await Frames(2);
    if (RewardListItem* c = ref.Get()) c->DoShowAnimation(false, false);
}

void LevelUpRewardPopup::OnClickShowAd() {
    if (!_adOffered) return;
    GameController* controller = GameController::Instance();
    if (controller && controller->IsRewardVideoAvailable()) {
        // Withdrawn before the advertisement starts, so a second click cannot request another.
        _adOffered = false;
        Ref<LevelUpRewardPopup> self(this);
        const int opening = _openCount;
        controller->ShowRewardAD([self, opening](bool watched) {
            LevelUpRewardPopup* popup = self.Get();
            // The extra card needs a fully reported watch, the same opening and no draw yet; after
            // the draw it would stand for nothing in the fixed item list.
            if (!watched || !popup || popup->_openCount != opening || popup->_drawn) return;
            MarlAnalytics::LogEvent("Qx_ADs_Levelup");
            popup->StartRoutine(popup->IESpawn(1));
        });
        if (RectTransform* rt = PopupLayout::RectOf(_rtPositionOne)) rt->anchoredPosition = {-132, 0};
        if (RectTransform* rt = PopupLayout::RectOf(_rtButtonReceive)) rt->anchoredPosition = {0, 188};
        PopupLayout::SetActive(goButtonAD, false);
        PopupLayout::SetActive(goMessageAD, false);
        return;
    }
    // Without an available video the offer stays open, and the player can try again later.
    KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName,
                                         Localization::Translate("Notice/str_NotReady"), true);
}

void LevelUpRewardPopup::OnClickClaim() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    DoOpenBox(static_cast<int>(_spawnedItems.size()));
}

void LevelUpRewardPopup::DoOpenBox(int count) {
    if (_granting) return;
    // The draw happens once per opening. After a failed grant the next claim skips this block and
    // sends the same items, so a retry never rolls again.
    if (!_drawn) {
        std::vector<std::string> cars;
        // One card rolls with 1, two cards with 2; for another count no roll is made and the list
        // is built from no cars.
        if (count == 1 || count == 2) {
            auto drawn = SpinSpinSpin::DoSpinCommon(count);
            // A failed roll is a failed grant: nothing is sent and the dialog stays.
            if (!drawn) return;
            cars = std::move(*drawn);
        }
        BuildLootBoxItemList(cars);
        _drawn = true;
        // Once a claim is on its way the advertisement is no longer offered.
        _adOffered = false;
        PopupLayout::SetActive(goButtonAD, false);
        PopupLayout::SetActive(goMessageAD, false);
    }
    Ref<LevelUpRewardPopup> self(this);
    const int opening = _openCount;
    // Set before the call, because an answer arriving inside it would clear the flag first and a
    // later assignment would then block further claims.
    _granting = true;
    GrantRewardItem([self, opening](bool success) {
        LevelUpRewardPopup* popup = self.Get();
        if (!popup || popup->_openCount != opening) return;
        popup->_granting = false;
        popup->OnGrantLootBoxItemOK(success);
    });
    // The login guard refused before sending: no answer will come.
    if (!PF_PlayerData::CheckLoginTracker()) _granting = false;
}

void LevelUpRewardPopup::BuildLootBoxItemList(const std::vector<std::string>& spineCars) {
    LootBoxExPopup::BuildLootBoxItemList(_lootBoxItemList, spineCars);
}

bool LevelUpRewardPopup::CheckMaxStar(const std::string& carId) const {
    return LootBoxExPopup::CheckMaxLevel(_lootBoxItemList, carId);
}

// Splits the drawn items for one request: car entries become cars, and the display counts of the
// rest are summed as gems, so a car and two items of 20 and 30 send one car and 50 gems. The item
// list is left as it is, which lets a failed grant be sent again.
void LevelUpRewardPopup::GrantRewardItem(std::function<void(bool)> resultCallback) {
    std::vector<QV_Car> cars;
    int gems = 0;
    for (const auto& item : _lootBoxItemList) {
        if (item.rewardItemType == ItemType::Car) cars.push_back(QV_Car{item.carId, item.quantityId});
        else gems += item.displayCount;
    }
    PF_PlayerData::GrantLootBoxItems(cars, gems, std::move(resultCallback));
}

void LevelUpRewardPopup::OnGrantLootBoxItemOK(bool success) {
    // A failed grant keeps this dialog with its drawn items; the claim button sends them again.
    if (!success) return;
    LootBoxResultPopup::PopupData data;
    data.items = _lootBoxItemList;
    data.type = LootBoxResultPopup::PopupType::NonLootBox;
    // The caller's notification is handed on to the result dialog and not run here.
    data.closeNotify = _popupData.closeNotify;
    Ref<LevelUpRewardPopup> self(this);
    KelDialogManager::Instance()->DoShow(LootBoxResultPopup::DialogName, data, true, [self](KelDialog*) {
        if (!self) return;
        // This popup goes 0.1 s after the result dialog's callback. The reference is tested again
        // inside the wait because the popup may disappear in the meantime.
        KelCoroutine::Instance()->WaitTime([self] {
            if (self) KelDialogManager::Instance()->DoHideMe(DialogName, true);
        }, 0.1f);
    });
}

// Only levels 3, 7 and 10 have a token. Level 5 passes the range check in OnShow, yet nothing is
// tracked and the result is an empty string.
std::string LevelUpRewardPopup::UpdateAdjustEvent(int level) {
    std::string token;
    if (level == 3) token = "x1pgme";
    else if (level == 7) token = "d3wyls";
    else if (level == 10) token = "q6tvun";
    if (!token.empty()) AttributionRecorder::Shared().TrackEvent(token);
    return token;
}
