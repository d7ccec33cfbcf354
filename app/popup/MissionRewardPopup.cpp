/*
 * Runs a reward dialog from opening to closing, together with the pooled cells that fill it. OnSet
 * copies the caller's data, OnShow turns it into display rows and starts IEShow, which spawns the
 * cells, brings in the buttons and schedules the new-car showcase. DoClose starts the currency
 * fly-ins, and OnHide hands the batch over for granting. The _hasData flag ties these steps
 * together: OnShow does nothing without it and OnHide clears it. A cell is driven by UpdateData,
 * which fills it and starts a reveal routine that ends in OpenAnimation.
 */
#include "app/popup/MissionRewardPopup.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/HudFlow.h"
#include "app/player/RewardDataList.h"
#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/RewardListItem.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "app/widget/RarityImage.h"
#include "backend/data/QV_Data.h"
#include "backend/data/data_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"

using namespace drift;
using ItemType = data_ItemType::Type;

// ---- PopupData ----

void MissionRewardPopup::PopupData::Init() {
    // Both lists are emptied first, so calling Init again on the same data does not double the
    // rows. A null rewardDataList leaves them empty, and the dialog then opens with no cells.
    rewardItemList.clear();
    newCarList.clear();
    if (rewardDataList) {
        for (const RewardData& row : rewardDataList->rewardDataList) {
            RewardItem item;
            item.id = row.id;
            item.amount = row.amount;
            item.isCar = row.isCar;
            item.isMaxLevel = row.isCar && row.isMaxLevelCar;
            item.maxLevelCarGemAmount = item.isMaxLevel ? PF_GameData::GetQuantity(row.id) : 0;
            rewardItemList.push_back(item);
        }
    }
    CheckNewCar();
}

void MissionRewardPopup::PopupData::CheckNewCar() {
    for (RewardItem& item : rewardItemList) {
        // Ownership is read at this moment. With rewardToServer the grant waits for OnHide, so
        // this batch's own cars have not been granted by the dialog yet and can still count as
        // new.
        if (!item.isCar || PF_PlayerData::GetCarItem(item.id)) continue;
        item.isNewCar = true;
        // Two rows of the same unowned car both get the new-car mark, but the showcase list
        // receives the id once.
        if (std::find(newCarList.begin(), newCarList.end(), item.id) == newCarList.end()) newCarList.push_back(item.id);
    }
}

// ---- dialog ----

void MissionRewardPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) {
        _popupData = *d;
        _hasData = true;
    }
}

void MissionRewardPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    for (auto* go : {&goButton, &goButtonCancel, &goButtonAD}) PopupLayout::SetActive(*go, false);
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtons)) {
        // A slide left over from an earlier opening would keep moving the button row after the
        // reset, so it is killed before the row goes back to its start position.
        Tween::Kill(rt);
        rt->anchoredPosition = {0, -156};
    }
}

void MissionRewardPopup::OnShow() {
    if (!_hasData) return;
    _popupData.Init();
    _isDoShowPopupNewCar = false;
    for (auto* go : {&goButton, &goButtonCancel, &goButtonAD}) PopupLayout::SetActive(*go, false);
    if (Text* t = _textTitle.Get()) t->text = Localization::Translate(_popupData.title);
    // Only one IEShow may run at a time, as a second one would spawn another set of cells into the
    // same slots.
    if (_IEShow.IsRunning()) StopRoutine(_IEShow);
    _IEShow = StartRoutine(IEShow());
}

void MissionRewardPopup::OnHide() {
    DeSpawnAll();
    // Stopping both routines keeps a dialog closed early from spawning further cells or opening
    // the showcase after it is gone.
    if (_IEShow.IsRunning()) StopRoutine(_IEShow);
    if (_coDoShowNewCar.IsRunning()) StopRoutine(_coDoShowNewCar);
    // The list is reached through a raw pointer, so it must stay alive until this point and not
    // just while the rows are built. Clearing _hasData afterwards means a second OnHide without a
    // new OnSet does not grant the batch again.
    if (_hasData && _popupData.rewardToServer && _popupData.rewardDataList)
        PF_CloudScript::AddReward(*_popupData.rewardDataList);
    _hasData = false;
    KelDialog::OnHide();
}

void MissionRewardPopup::DeSpawnAll() {
    for (auto& ref : _spawnedItemList)
        if (MissionRewardListItem* cell = ref.Get()) {
            // The cell goes back to the pool for reuse, so its reveal and blink routines are
            // stopped before it is handed over.
            cell->DoClear();
            Pools::Despawn(cell->gameObject());
        }
    _spawnedItemList.clear();
}

// The index n picks both the slot and the reward row. IEShow has already checked that it is within
// both lists and that the slot exists.
void MissionRewardPopup::SpawnItem(int n) {
    GameObject* go = Pools::Spawn("CommonUI", ItemName, &_parentItems[n]->transform());
    MissionRewardListItem* cell = go ? go->GetComponent<MissionRewardListItem>() : nullptr;
    if (!cell) return;
    cell->UpdateData(_popupData.rewardItemList[n], false, true);
    _spawnedItemList.emplace_back(cell);
}

Routine MissionRewardPopup::IEShow() {
    // Eight rows and six slots give a count of 6. The buttons then appear after 6 x 0.3 + 1 = 2.8
    // seconds, since the wait also follows the last cell.
    const int count = static_cast<int>(std::min(_parentItems.size(), _popupData.rewardItemList.size()));
    for (int n = 0; n < count; ++n) {
        if (_parentItems[n]) SpawnItem(n);
        co_await Seconds(0.3);
    }
    co_await Seconds(1);
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtons)) Tween::AnchorPos(rt, {0, 100}, 0.4f).SetEase(Ease::OutBack);
    PopupLayout::SetActive(goButton, true);
    PopupLayout::SetActive(goButtonCancel, true);
    // The showcase is due one second after the buttons appear, so the player can press a button
    // before it opens; OnClickClaim handles that case.
    if (!_popupData.newCarList.empty()) DoShowPopupNewCar(1);
}

void MissionRewardPopup::OnClickClaim() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    // While the showcase is still pending, a press brings it forward instead of closing the
    // dialog. IEShowNewCar clears the flag as it opens the showcase, so the next press closes.
    if (_isDoShowPopupNewCar) DoShowPopupNewCar(0);
    else DoClose();
}

void MissionRewardPopup::DoClose() {
    // The start point of the fly-ins is read while the dialog is still open, and they are started
    // before the hide call at the end.
    const Vector3 from = _rtVcEffect ? _rtVcEffect->transform().position() : transform().position();
    const bool box = _popupData.showMoneyBox, fake = _popupData.fakeCurrency, advance = _popupData.cashInAdvance;
    HudFlow* hud = HudFlow::Current();
    int gems = 0;
    for (const RewardItem& item : _popupData.rewardItemList) {
        if (item.isCar) {
            // Gems from gem rows and from maxed cars are added up and flown in once: a row of 50
            // gems and a maxed car worth 20 give a single fly-in of 70. Cars below the maximum
            // level add 0. Gold and tickets fly in row by row instead.
            gems += item.maxLevelCarGemAmount;
            continue;
        }
        const data_ItemType* row = data_ItemType::Find(item.id);
        if (!row) continue;
        switch (row->type) {
        case ItemType::Gem: gems += item.amount; break;
        case ItemType::LootBoxTicket:
            if (hud) hud->DoGetTicketLootbox(item.amount, from, true, nullptr, fake, advance);
            break;
        case ItemType::Gold:
            if (hud) hud->DoGetGold(item.amount, from, box, nullptr, fake, advance);
            break;
        default: break;
        }
    }
    if (gems > 0 && hud) hud->DoGetGem(gems, from, box, nullptr, fake, advance);
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void MissionRewardPopup::DoShowPopupNewCar(float t) {
    // The flag is set before the routine starts because the routine itself clears it; set
    // afterwards, it could stay on and keep the claim button from closing the dialog.
    _isDoShowPopupNewCar = true;
    // A pending showcase is cancelled first, so bringing it forward does not open it twice.
    if (_coDoShowNewCar.IsRunning()) StopRoutine(_coDoShowNewCar);
    _coDoShowNewCar = StartRoutine(IEShowNewCar(t));
}

Routine MissionRewardPopup::IEShowNewCar(float t) {
    if (t > 0) co_await Seconds(t);
    _isDoShowPopupNewCar = false;
    LootBoxPickAnimPopup::PopupData data;
    data.items = _popupData.newCarList;
    data.type = LootBoxPickAnimPopup::PopupType::NonLootBox;
    // The showcase may outlive this popup, so its close action holds a reference that is checked
    // for null rather than a bare pointer.
    Ref<MissionRewardPopup> self(this);
    data.closeNotify = [self] {
        if (MissionRewardPopup* popup = self.Get()) popup->DoPurchaseCar();
    };
    KelDialogManager::Instance()->DoShow(LootBoxPickAnimPopup::DialogName, data, true);
}

// ---- cell ----

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
template <class T>
void ShowOf(const Ref<T>& c, bool on) {
    if (T* t = c.Get()) t->gameObject()->SetActive(on);
}
} // namespace

void MissionRewardListItem::UpdateData(const MissionRewardPopup::RewardItem& rewardItem, bool immediatelyAnimation,
                                       bool showEffect) {
    _isImmediatelyAnimation = immediatelyAnimation;
    _isShowEffect = showEffect;
    // A pooled cell still carries the state of its last reward. The texts and marks are hidden
    // here and stay so until ShowObjecet turns them on, and the greyscale is reset because
    // SetRewardCurrency does not touch it.
    ShowOf(_textName, false);
    ShowOf(_textAmount, false);
    ShowOf(_textGemAmount, false);
    Show(_goNewCar, false);
    Show(_goMaxLevel, false);
    _isMaxLevel = rewardItem.isMaxLevel;
    _isNewCar = rewardItem.isNewCar;
    if (Image* icon = _imageICon.Get()) icon->SetGreyscale(false);
    Show(_goMaxAmount, false);
    if (rewardItem.isCar) SetRewardCar(rewardItem);
    else SetRewardCurrency(rewardItem);
    if (_coReveal.IsRunning()) StopRoutine(_coReveal);
    _coReveal = StartRoutine(IEReveal());
}

void MissionRewardListItem::SetRewardCar(const MissionRewardPopup::RewardItem& rewardItem) {
    auto info = PF_GameData::FindCarInfo(rewardItem.id);
    if (!info) return;
    if (RarityImage* rarity = _rarityImage.Get()) rarity->SetRarity(rewardItem.id);
    if (Text* t = _textName.Get()) t->text = Localization::Translate(info->alias);
    if (Image* icon = _imageICon.Get()) {
        icon->SetSprite(_atlasCar, info->name);
        icon->SetGreyscale(rewardItem.isMaxLevel);
    }
    // For a car, amount is a quantity id and not a count, so it is looked up before it is
    // formatted. A count of 1500 reads "x1,500".
    if (Text* t = _textAmount.Get()) t->text = NumberFormat::Format(QV_Data::instance().GetLBCount(rewardItem.amount), "x#,##0");
    if (Text* t = _textGemAmount.Get()) t->text = NumberFormat::Format(rewardItem.maxLevelCarGemAmount, "x#,##0");
    Show(_goMaxAmount, rewardItem.isMaxLevel);
}

void MissionRewardListItem::SetRewardCurrency(const MissionRewardPopup::RewardItem& rewardItem) {
    const data_ItemType* row = data_ItemType::Find(rewardItem.id);
    if (!row) return;
    if (Text* t = _textName.Get()) t->text = Localization::Translate(row->nameAlias);
    if (Image* icon = _imageICon.Get()) icon->SetSprite(_atlasShop, row->res);
    if (Text* t = _textAmount.Get()) t->text = NumberFormat::Format(rewardItem.amount, "x#,##0");
}

Routine MissionRewardListItem::IEReveal() {
    Show(_transform, false);
    transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    // The canvas group covers just the gem amount, which therefore stays invisible until the blink
    // routine raises its alpha.
    if (CanvasGroup* group = _canvasGroup.Get()) group->alpha = 0;
    co_await NextFrame();
    OpenAnimation();
}

// Replays the reveal with the data already in the cell; nothing is filled or hidden again as in
// UpdateData.
void MissionRewardListItem::DoAnimation() {
    if (_coReveal.IsRunning()) StopRoutine(_coReveal);
    _coReveal = StartRoutine(IEReveal());
}

void MissionRewardListItem::OpenAnimation() {
    Show(_transform, true);
    Transform* t = &transform();
    Tween::Kill(t);
    // The blink starts after the details are visible. In the immediate case they show at once and
    // the blink follows at 0.5 s. In the animated case scale and turn both last 0.6 s (two loops
    // of 0.3 s), the details appear at 0.8 s and the blink starts at 1.5 s.
    float blinkDelay = 0.5f;
    if (_isImmediatelyAnimation) {
        t->SetLocalScale({1, 1, 1});
        t->SetLocalEulerAngles({0, 0, 0});
        ShowObjecet();
    } else {
        t->SetLocalScale({0.01f, 0.01f, 0.01f});
        t->SetLocalEulerAngles({0, 0, 0});
        Tween::BlendableScale(t, {1, 1, 1}, 0.6f);
        // A full turn about the vertical axis, as the reward cell turns.
        Tween::LocalRotate(t, {0, 180, 0}, 0.3f, RotateMode::FastBeyond360).SetRelative().SetLoops(2, LoopType::Incremental);
        Ref<MissionRewardListItem> self(this);
        StartRoutine(IEDelay(0.8f, [self] {
            if (MissionRewardListItem* cell = self.Get()) cell->ShowObjecet();
        }));
        if (_isShowEffect)
            StartRoutine(IEDelay(0.3f, [self] {
                if (MissionRewardListItem* cell = self.Get()) cell->ShowEffect();
            }));
        blinkDelay = 1.5f;
    }
    // The blink loops without end, so an earlier one must be stopped or two loops would write the
    // same alpha.
    if (_coFade.IsRunning()) StopRoutine(_coFade);
    ShowMaxLevelAnimation(blinkDelay);
}

void MissionRewardListItem::ShowObjecet() {
    ShowOf(_textName, true);
    ShowOf(_textAmount, !_isMaxLevel);
    // The gem text can be switched on for any reward because its parent, _goMaxAmount, is active
    // for maxed cars alone. The normal amount sits at the same place and is hidden for them.
    ShowOf(_textGemAmount, true);
    Show(_goNewCar, _isNewCar);
    Show(_goMaxLevel, _isMaxLevel);
}

void MissionRewardListItem::ShowEffect() {
    Transform* parent = _rootfx ? &_rootfx->transform() : &transform();
    if (GameObject* fx = Pools::Spawn("CommonUI", RewardListItem::DustRingItem, parent)) Pools::Despawn(fx, 0.8f);
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::GetItem);
}

void MissionRewardListItem::ShowMaxLevelAnimation(float time) {
    if (!_isMaxLevel) return;
    _coFade = StartRoutine(CoMaxItemShowFade(time));
}

void MissionRewardListItem::DoClear() {
    if (_coFade.IsRunning()) StopRoutine(_coFade);
    if (_coReveal.IsRunning()) StopRoutine(_coReveal);
    _coFade = {};
    _coReveal = {};
}

// Alpha changes by the frame time, so a fade takes about one second. One cycle is 1 s in, 3 s
// held, 1 s out and 0.5 s hidden, about 5.5 s in all. It runs until the handle is stopped or the
// canvas group is gone at the start of a cycle.
Routine MissionRewardListItem::CoMaxItemShowFade(float time) {
    co_await Seconds(time);
    while (true) {
        CanvasGroup* group = _canvasGroup.Get();
        if (!group) co_return;
        group->alpha = 0;
        while (group->alpha < 1) {
            group->alpha = std::min(1.0f, group->alpha + Time::deltaTime());
            co_await NextFrame();
        }
        co_await Seconds(3);
        while (group->alpha > 0) {
            group->alpha = std::max(0.0f, group->alpha - Time::deltaTime());
            co_await NextFrame();
        }
        co_await Seconds(0.5);
    }
}

// The action is taken by value so that it lives in the coroutine across the wait; a reference to
// the caller's temporary lambda would dangle.
Routine MissionRewardListItem::IEDelay(float delay, std::function<void()> action) {
    co_await Seconds(delay);
    if (action) action();
}

// ---- templates (placeholder layout) ----

void MissionRewardListItem::Build(GameObject& root) {
    root.EnsureRectTransform().sizeDelta = {220, 260};
    auto* cell = root.AddComponent<MissionRewardListItem>();
    // The visible parts hang under a child of the root, so IEReveal can hide them while the object
    // that carries the component stays active.
    GameObject* content = PopupLayout::Rect("Content", root.transform(), {0, 0}, {220, 260});
    cell->_transform = content;
    Transform& c = content->transform();
    Image* bg = PopupLayout::Panel("Rarity", c, {0, 20}, {200, 200}, Color::white());
    bg->raycastTarget = false;
    cell->_rarityImage = bg->gameObject()->AddComponent<RarityImage>();
    Image* icon = PopupLayout::Panel("Icon", c, {0, 20}, {180, 180}, Color::white());
    icon->raycastTarget = false;
    cell->_imageICon = icon;
    cell->_textName = PopupLayout::Label("Name", c, {0, 145}, {240, 40}, 28, Color::white());
    cell->_textAmount = PopupLayout::Label("Amount", c, {0, -110}, {220, 44}, 34, Color::white());
    GameObject* maxAmount = PopupLayout::Rect("MaxAmount", c, {0, -110}, {220, 44});
    cell->_canvasGroup = maxAmount->AddComponent<CanvasGroup>();
    cell->_textGemAmount = PopupLayout::Label("GemAmount", maxAmount->transform(), {0, 0}, {220, 44}, 34, Color(0.5f, 0.9f, 1, 1));
    cell->_goMaxAmount = maxAmount;
    cell->_goNewCar = PopupLayout::Panel("NewCar", c, {-80, 110}, {70, 36}, Color(1, 0.3f, 0.2f, 1))->gameObject();
    cell->_goMaxLevel = PopupLayout::Panel("MaxLevel", c, {80, 110}, {70, 36}, Color(1, 0.8f, 0.1f, 1))->gameObject();
    cell->_rootfx = PopupLayout::Rect("FX", c, {0, 20}, {200, 200});
    for (Text* t : {cell->_textName.Get(), cell->_textAmount.Get(), cell->_textGemAmount.Get()}) t->raycastTarget = false;
}

void MissionRewardPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<MissionRewardPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    Image* panel = PopupLayout::Panel("Panel", root.transform(), {0, 40}, {1600, 700}, Color(0.1f, 0.12f, 0.2f, 0.95f));
    Transform& p = panel->gameObject()->transform();
    popup->_textTitle = PopupLayout::Label("Title", p, {0, 290}, {1400, 80}, 48, Color::white());
    // Six slots 245.2 apart span 5 x 245.2 = 1226, and starting at -613, half of that, centres
    // them on the panel. Slots fill from the left, so two rewards sit at -613 and -367.8 and are
    // not centred again.
    GameObject* row = PopupLayout::Rect("Items", p, {-613, 0}, {1600, 280});
    popup->_rtFirstPosition = row;
    for (int i = 0; i < 6; ++i)
        popup->_parentItems.emplace_back(PopupLayout::Rect("Slot" + std::to_string(i), row->transform(), {i * 245.2f, 0}, {220, 260}));
    GameObject* buttons = PopupLayout::Rect("Buttons", root.transform(), {0, -156}, {1200, 260});
    popup->_rtButtons = buttons;
    Button* claim = PopupLayout::MakeButton("Claim", buttons->transform(), {0, 62}, {420, 110}, Color(0.2f, 0.6f, 0.3f, 1), "CLAIM");
    claim->onClick.Add(popup, &MissionRewardPopup::OnClickClaim);
    popup->goButton = claim->gameObject();
    popup->_rtClaimButton = claim->gameObject();
    // The second button claims as well (the dialog has no handler of its own for it).
    Button* second = PopupLayout::MakeButton("Second", buttons->transform(), {0, -62}, {300, 80}, Color(0.3f, 0.3f, 0.4f, 1), "OK");
    second->onClick.Add(popup, &MissionRewardPopup::OnClickClaim);
    popup->goButtonCancel = second->gameObject();
    Button* ad = PopupLayout::MakeButton("AD", buttons->transform(), {252, 62}, {420, 110}, Color(0.7f, 0.5f, 0.1f, 1), "");
    popup->goButtonAD = ad->gameObject();
    popup->_rtVcEffect = PopupLayout::Rect("VcFrom", p, {0, 0}, {10, 10});
}

// SpawnItem asks the "CommonUI" pool for the cell by ItemName, so both registrations are needed
// before the dialog can show its rewards.
void MissionRewardPopup::RegisterTemplates() {
    DialogRegistry::Register(DialogName, &MissionRewardPopup::Build);
    Pools::Create("CommonUI")->AddItem(ItemName, &MissionRewardListItem::Build, true);
}
