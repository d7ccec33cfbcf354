/*
 * Shows one closed box, rolls its content when the player claims it and hands the outcome to the
 * loot-box result dialog. OnShow starts the box and button animations; a claim then runs through
 * OnClickClaim, DoOpenBox, GrantRewardItem and OnGrantLootBoxItemOK in that order. The item list
 * and the roll id are filled together and outlive a failed grant, so a repeated claim skips the
 * roll and sends both again. The opening counter and the granting flag keep late answers and
 * double taps from acting on the wrong state. Build assembles the widget tree the other methods
 * work on.
 */
#include "garage/lootbox/LootBoxRewardPopup.h"

#include "app/audio/AudioManager.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/RewardListItem.h"
#include "app/store/SpinSpinSpin.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/crypto/RandomGuid.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"

using namespace drift;
using ItemType = data_ItemType::Type;

void LootBoxRewardPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void LootBoxRewardPopup::OnEnableFS() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtonGroup)) {
        Tween::Kill(rt);
        // Parks the buttons 300 units down until IEOpen slides them back to 0. The running tween
        // is killed first, or it would keep overwriting this position.
        rt->anchoredPosition = {0, -300};
    }
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        Tween::Kill(rt);
        rt->SetLocalScale({0.1f, 0.1f, 0.1f});
        Tween::Scale(rt, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void LootBoxRewardPopup::OnShow() {
    // Grant callbacks carry the value of their own opening, so raising it makes answers to an
    // earlier opening miss.
    ++_opening;
    _granting = false;
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    std::string title;
    // An explicit alias wins over the ad type. With neither, the title label is set to an empty
    // string.
    if (_popupData.titleAlias) title = Localization::Translate(*_popupData.titleAlias);
    else if (_popupData.adType == AdBlocker::AdPlace::FreeLootbox) title = Localization::Translate("Popup/str_AdReward");
    if (Text* t = _textTitle.Get()) t->text = title;
    _rtVec = _rtGemFrom ? _rtGemFrom->transform().position() : transform().position();
    _spawnedItems.clear();
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) Tween::Scale(rt, 1.0f, 0.2f).SetEase(Ease::OutBack);
    if (RectTransform* rt = PopupLayout::RectOf(_rtPositionOne)) rt->anchoredPosition = {0, 0};
    PopupLayout::SetActive(goButton, true);
    StartRoutine(IEOpen());
}

void LootBoxRewardPopup::OnHide() {
    // Cells that no longer exist are skipped. The list is emptied afterwards so that no cell is
    // returned to the pool twice.
    for (auto& ref : _spawnedItems)
        if (RewardListItem* cell = ref.Get()) {
            cell->DoClear();
            Pools::Despawn(cell->gameObject(), 0);
        }
    _spawnedItems.clear();
    KelDialog::OnHide();
}

Routine LootBoxRewardPopup::IEOpen() {
    StartRoutine(IESpawn(0));
    co_await Seconds(1);
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtonGroup)) Tween::AnchorPosY(rt, 0, 0.5f);
}

Routine LootBoxRewardPopup::IESpawn(int index) {
    if (index < 0 || index >= static_cast<int>(_parentItems.size())) co_return;
    GameObject* go = Pools::Spawn("CommonUI", RewardListItem::ItemName, &_parentItems[index]->transform());
    RewardListItem* cell = go ? go->GetComponent<RewardListItem>() : nullptr;
    if (!cell) co_return;
    cell->UpdateData(_popupData.rewardItem, true);
    Ref<RewardListItem> ref(cell);
    _spawnedItems.push_back(ref);
    // The cell may be gone after these two frames, so it is looked up again through the ref and
    // not through the raw pointer.
    co_await Frames(2);
    if (RewardListItem* c = ref.Get()) c->DoShowAnimation(false, false);
}

void LootBoxRewardPopup::OnClickClaim() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    // One spawned cell gives a count of 1, and so does an empty list, for example when the cell
    // could not be spawned.
    DoOpenBox(static_cast<int>(_spawnedItems.empty() ? 1 : _spawnedItems.size()));
}

void LootBoxRewardPopup::DoOpenBox(int count) {
    if (_granting) return;
    // A claim whose grant was not answered as granted sends the same roll again.
    if (_rollId.empty()) {
        std::vector<std::string> cars;
        if (count == 1 || count == 2) {
            SpinResult drawn = SpinSpinSpin::DoSpinCommon(count);
            // Leaving before the roll id is set means a failed draw is not remembered: the next
            // claim draws again.
            if (!drawn) return;
            cars = *drawn;
        }
        LootBoxExPopup::BuildLootBoxItemList(_lootBoxItemList, cars);
        // Set last, because a non-empty id marks the item list as complete and ready to send.
        _rollId = RandomGuid::NewHex128();
    }
    GrantRewardItem();
}

void LootBoxRewardPopup::GrantRewardItem() {
    std::vector<QV_Car> cars;
    // The totals are rebuilt from the list on each call, so a retry does not count the gems twice.
    _gemQuantity = 0;
    for (const auto& item : _lootBoxItemList) {
        if (item.rewardItemType == ItemType::Car) cars.push_back(QV_Car{item.carId, item.quantityId});
        else _gemQuantity += item.displayCount;
    }
    Ref<LootBoxRewardPopup> self(this);
    const int opening = _opening;
    // Raised before the call, so that an answer arriving during the call can still lower it.
    _granting = true;
    PF_PlayerData::GrantLootBoxItems(
        cars, _gemQuantity,
        [self, opening](bool ok) {
            LootBoxRewardPopup* popup = self.Get();
            // If the popup was reopened, say as opening 2 while the answer belongs to opening 1,
            // the answer is dropped and the new opening's flag stays as it is.
            if (!popup || popup->_opening != opening) return;
            popup->_granting = false;
            popup->OnGrantLootBoxItemOK(ok);
        },
        PF_PlayerData::LootBoxRoll{_rollId, "FreeLootbox"});
    // If the login check fails right after the call, the flag is lowered here, so the claim button
    // does not stay blocked waiting for an answer.
    if (!PF_PlayerData::CheckLoginTracker()) _granting = false;
}

void LootBoxRewardPopup::OnGrantLootBoxItemOK(bool success) {
    // A failed grant keeps this dialog, its items and its roll id for the next claim.
    if (!success) return;
    _rollId.clear();
    Ref<LootBoxRewardPopup> self(this);
    // Copied to locals because the dialog callbacks below can run when this popup is already
    // hidden or gone.
    const int gems = _gemQuantity;
    const Vector3 from = _rtVec;
    std::function<void()> notify = _popupData.closeNotify;
    LootBoxResultPopup::PopupData data(_lootBoxItemList, LootBoxResultPopup::PopupType::NonLootBox, notify);
    KelDialogManager::Instance()->DoShow(
        LootBoxResultPopup::DialogName, data, true,
        [self](KelDialog*) {
            if (!self) return;
            KelCoroutine::Instance()->WaitTime([self] {
                if (self) KelDialogManager::Instance()->DoHideMe(DialogName, true);
            }, 0.1f);
        },
        [gems, from](KelDialog*) {
            if (gems == 0) return;
            if (HudFlow* hud = HudFlow::Current()) hud->DoGetGem(gems, from, false, nullptr, false, false);
        });
}

void LootBoxRewardPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<LootBoxRewardPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {900, 700});
    popup->_rtContents = contents;
    PopupLayout::Panel("Bg", contents->transform(), {0, 0}, {900, 700}, Color(0.1f, 0.12f, 0.2f, 0.96f));
    popup->_textTitle = PopupLayout::Label("Title", contents->transform(), {0, 290}, {800, 70}, 44, Color::white());
    GameObject* one = PopupLayout::Rect("PositionOne", contents->transform(), {0, 40}, {300, 300});
    popup->_rtPositionOne = one;
    // More parents added here would stay empty, since IEOpen spawns a cell for index 0 only.
    popup->_parentItems.push_back(PopupLayout::Rect("Item0", one->transform(), {0, 0}, {260, 260}));
    popup->_rtGemFrom = PopupLayout::Rect("GemFrom", contents->transform(), {0, 40}, {10, 10});
    GameObject* group = PopupLayout::Rect("ButtonGroup", contents->transform(), {0, 0}, {900, 700});
    popup->_rtButtonGroup = group;
    Button* claim = PopupLayout::MakeButton("ButtonClaim", group->transform(), {0, -250}, {360, 110},
                                            Color(0.2f, 0.6f, 0.3f, 1), "Claim");
    claim->onClick.Add(popup, &LootBoxRewardPopup::OnClickClaim);
    popup->goButton = claim->gameObject();
}
