/*
 * Shows one reward, claims it from the backend and, on closing, flies the currency to the HUD; it
 * also builds the level-up dialog and fills the CommonUI pool. OnSet stores the data; OnShow
 * resets the claim state, settles what a car is worth and, unless an ad is on offer, tries the
 * claim at once, while IEShow spawns the cell and brings in the buttons. _isReceived, _claiming
 * and _closing decide what a tap does. Claim and ad answers come later, so their callbacks compare
 * _openCount and drop out if the dialog is gone or was opened again.
 */
#include "app/popup/RewardPopup.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/LevelUpRewardPopup.h"
#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/RewardListItem.h"
#include "app/store/PF_GameData.h"
#include "app/widget/RarityImage.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIImageEffect.h"

using namespace drift;
using ItemType = data_ItemType::Type;

// ---- RewardItem ----

RewardPopup::RewardItem::RewardItem(const data_MissionInfo& missionData, int count) {
    missionId = missionData.id;
    amount = count;
    rewardItemType = static_cast<ItemType>(missionData.rewardType);
    // viewAd makes OnShow offer the ad and hold back the immediate claim; among mission rewards
    // gold alone gets it.
    viewAd = rewardItemType == ItemType::Gold;
    rewardTitle = Localization::Translate(missionData.desc);
    isMissionReward = true;
    // A car mission names no car itself: the car is the qCar of the current track's entry, and the
    // amount becomes the mission's own reward instead of count. Without a track or a matching
    // entry, carId stays empty and amount stays count.
    if (rewardItemType != ItemType::Car) return;
    const data_TrackInfo* rally = GameController::Instance()->GetTrackInfo();
    if (!rally) return;
    for (const UB_TrackInfo& info : PF_GameData::TrackInfoList)
        if (info.id == rally->id) {
            carId = info.qCar;
            amount = missionData.reward;
            return;
        }
}

RewardPopup::RewardItem::RewardItem(bool levelUP) {
    (void)levelUP;
    rewardItemType = ItemType::LootBox;
    amount = 1;
    viewAd = true;
    rewardTitle = Localization::Translate("Notice/str_LevelUpTitle");
}

RewardPopup::RewardItem RewardPopup::RewardItem::LootBox() {
    RewardItem item;
    item.rewardItemType = ItemType::LootBox;
    item.amount = 1;
    return item;
}

RewardPopup::RewardItem::RewardItem(ItemType type, int count, const std::string& car_Id, bool display, bool fake)
    : rewardItemType(type), carId(car_Id), amount(count), onlyDisplay(display), fakeCurreny(fake) {}

// ---- PopupData ----

bool RewardPopup::PopupData::CheckMaxStar(const std::string& carId) {
    // The return value says whether the car is new, not whether it is maxed; that result goes into
    // isMaxLevel. A car the player does not own is new and is not checked for the maximum.
    rewardItem.isMaxLevel = false;
    if (PF_PlayerData::GetCarItem(carId)) {
        rewardItem.isMaxLevel = PF_GameData::CheckMaxStar(carId, 0);
        return false;
    }
    rewardItem.isNewCar = true;
    return true;
}

int RewardPopup::PopupData::GetAmount(const std::string& carId) { return PF_GameData::GetQuantity(carId); }

bool RewardPopup::PopupData::UpdateData() {
    if (rewardItem.rewardItemType != ItemType::Car) return false;
    const bool isNew = CheckMaxStar(rewardItem.carId);
    // From here on the amount of a maxed car means gems, not a car quantity: with GetAmount giving
    // 50, an item of 10 is shown, claimed and flown as 50.
    if (rewardItem.isMaxLevel) rewardItem.amount = GetAmount(rewardItem.carId);
    return isNew;
}

// ---- dialog ----


void RewardPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void RewardPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    for (auto* go : {&goButton, &goButtonCancel, &goButtonAD, &goMessageAD}) PopupLayout::SetActive(*go, false);
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtons)) {
        // Stopped before parking, or a slide left over from the last opening would keep lifting
        // the buttons toward y 100.
        Tween::Kill(rt);
        rt->anchoredPosition = {0, -156};
    }
}

void RewardPopup::SetClaimButtonPosition(bool isCenter) {
    // At x -252 Claim mirrors the AD button at 252: with both 420 wide they span -462 to -42 and
    // 42 to 462, leaving 84 units between them. Centred, Claim would overlap the AD button, so the
    // left place goes with the ad offer.
    if (RectTransform* rt = PopupLayout::RectOf(_rtClaimButton)) rt->anchoredPosition = isCenter ? Vector2(0, 62) : Vector2(-252, 62);
}

void RewardPopup::OnShow() {
    // Numbers this opening. A claim sent in opening 3 and answered in opening 4 finds a different
    // count and leaves the new reward alone.
    ++_openCount;
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    _isReceived = false;
    _claiming = false;
    _closing = false;
    for (auto* go : {&goButton, &goButtonCancel, &goButtonAD}) PopupLayout::SetActive(*go, false);
    SetClaimButtonPosition(true);
    if (Text* t = _textTitle.Get()) t->text = Localization::Translate(_popupData.title);
    const RewardItem& item = _popupData.rewardItem;
    // Taken before UpdateData can turn a maxed car's amount into gems; DoClose reads item.amount
    // for cars and this value for currencies and tickets.
    resultAmountMoney = item.amount;
    // The car is evaluated before any claim, so a maxed car is claimed as its gem value.
    const bool newCar = _popupData.UpdateData();
    if (item.viewAd) {
        // The item is a reference into _popupData, so UpdateData's change shows here. For an
        // amount of 100 the labels read "100" and "100+500".
        if (Text* t = _textAdOldReward.Get()) t->text = std::to_string(item.amount);
        if (Text* t = _textAdNewReward.Get()) t->text = std::to_string(item.amount) + "+" + std::to_string(item.amount * 5);
    } else {
        ClaimRewardImmediately();
    }
    if (newCar) {
        _isNewCar = true;
        DoShowPopupNewCar();
    }
    if (_IEShow.IsRunning()) StopRoutine(_IEShow);
    _IEShow = StartRoutine(IEShow());
}

void RewardPopup::OnHide() {
    DeSpawnAll();
    if (_IEShow.IsRunning()) StopRoutine(_IEShow);
    KelDialog::OnHide();
}

void RewardPopup::DeSpawnAll() {
    for (auto& ref : _spawnedItemList)
        if (RewardListItem* cell = ref.Get()) {
            // The blink has to end before the cell returns to the pool, or it would go on changing
            // the alpha of a cell handed to another reward.
            cell->DoClear();
            Pools::Despawn(cell->gameObject());
        }
    _spawnedItemList.clear();
}

void RewardPopup::ClaimRewardImmediately() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    // A callback takes over the claim entirely and counts as received straight away, with no
    // answer awaited.
    if (_popupData.doClaimCallback) {
        _popupData.doClaimCallback();
        _isReceived = true;
        return;
    }
    if (_popupData.rewardItem.rewardItemType == ItemType::Car) DoClaimCarReward();
}

void RewardPopup::OnClickClaim() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    const RewardItem& item = _popupData.rewardItem;
    // The order matters: a finished or display-only reward just closes, then a grant on its way
    // swallows the tap so that it is not sent twice. A car is tested before the mission flag, so a
    // car earned by a mission goes through the car grant.
    if (_isReceived || item.onlyDisplay) return DoClose();
    if (_claiming) return;
    if (item.rewardItemType == ItemType::Car) return DoClaimCarReward();
    if (item.isMissionReward) DoClaimMissionReward(false);
}

void RewardPopup::OnClickCancel() {
    // The second button is no plain dismissal: for a new car it opens the car presentation again,
    // otherwise it does what Claim does.
    if (_isNewCar) DoShowPopupNewCar();
    else OnClickClaim();
}

void RewardPopup::DoClaimMissionReward(bool showAd) {
    Ref<RewardPopup> self(this);
    const int opening = _openCount;
    // Only a success answers; a refusal goes to the common error reporter and the button stays.
    PF_PlayerData::ClaimMissionReward(_popupData.rewardItem.missionId, showAd, [self, opening, showAd] {
        RewardPopup* popup = self.Get();
        if (!popup || popup->_openCount != opening) return;
        popup->_isReceived = true;
        // After an ad the dialog stays open for the run of extra cells; _isReceived is set, so the
        // next tap on Claim closes it.
        if (showAd) popup->StartRoutine(popup->IEWatchAdReward());
        else popup->DoClose();
    });
}

void RewardPopup::DoClaimCarReward() {
    const RewardItem& item = _popupData.rewardItem;
    std::vector<QV_Car> cars;
    int gems = 0;
    // A maxed car sends gems and an empty car list; any other car sends one entry and no gems, its
    // amount passed as the id that GetLBQuantityId returns.
    if (item.isMaxLevel) gems = item.amount;
    else cars.push_back(QV_Car{item.carId, QV_Data::instance().GetLBQuantityId(item.amount)});
    // Set before the request: were it set after, an answer that came back at once would clear it
    // first and leave the button blocked.
    _claiming = true;
    Ref<RewardPopup> self(this);
    const int opening = _openCount;
    PF_PlayerData::GrantLootBoxItems(cars, gems, [self, opening](bool success) {
        RewardPopup* popup = self.Get();
        if (!popup || popup->_openCount != opening) return;
        popup->_claiming = false;
        // A failed grant is no claim: the button stays and sends it again.
        if (success) popup->_isReceived = true;
    });
    // The login guard refused before sending: nothing is on its way.
    if (!PF_PlayerData::CheckLoginTracker()) _claiming = false;
}

void RewardPopup::OnClickShowAd() {
    GameController* controller = GameController::Instance();
    if (controller && controller->IsRewardVideoAvailable()) {
        Ref<RewardPopup> self(this);
        const int opening = _openCount;
        controller->ShowRewardAD([self, opening](bool watched) {
            RewardPopup* popup = self.Get();
            if (!watched || !popup || popup->_openCount != opening) return;
            MarlAnalytics::LogEvent(MarlAnalytics::event_advertising, "ad_watch",
                                    "Quest_" + popup->_popupData.rewardItem.rewardTitle);
            // For an amount of 100 this makes 500 the sum DoClose flies to the HUD.
            popup->resultAmountMoney = popup->_popupData.rewardItem.amount * 5;
            popup->DoClaimMissionReward(true);
        });
        // The offer goes away as soon as the ad is requested, without waiting for its result, and
        // Claim takes the middle again.
        PopupLayout::SetActive(goButtonAD, false);
        PopupLayout::SetActive(goMessageAD, false);
        SetClaimButtonPosition(true);
        return;
    }
    KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName,
                                         Localization::Translate("Notice/str_NotReady"), true);
}

void RewardPopup::DoClose() {
    // One close per opening: a second tap while it closes flies nothing more.
    if (_closing) return;
    _closing = true;
    const RewardItem& item = _popupData.rewardItem;
    const bool showBox = _popupData.showMoneyBox;
    const bool fake = item.fakeCurreny;
    // The currency starts from the marker in the panel, or from the dialog's own position if there
    // is none.
    const Vector3 from = _rtGemFrom ? _rtGemFrom->transform().position() : transform().position();
    if (HudFlow* hud = HudFlow::Current()) {
        switch (item.rewardItemType) {
        case ItemType::Car:
            // The gem value went out with the claim; the close only shows it.
            if (item.isMaxLevel) hud->DoGetGem(item.amount, from, showBox, nullptr, fake, false);
            break;
        case ItemType::Gem: hud->DoGetGem(resultAmountMoney, from, showBox, nullptr, fake, false); break;
        case ItemType::Gold: hud->DoGetGold(resultAmountMoney, from, showBox, nullptr, fake, false); break;
        case ItemType::LootBoxTicket: hud->DoGetTicketLootbox(resultAmountMoney, from, true, nullptr, fake, false); break;
        default: break;
        }
    }
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void RewardPopup::DoShowPopupNewCar() {
    // A tap during the one-second delay restarts it, so repeated taps do not open several
    // presentations.
    if (_coDoShowNewCar.IsRunning()) StopRoutine(_coDoShowNewCar);
    _coDoShowNewCar = StartRoutine(IEShowNewCar());
}

Routine RewardPopup::IEShowNewCar() {
    co_await Seconds(1);
    LootBoxPickAnimPopup::PopupData data;
    data.items = {_popupData.rewardItem.carId};
    data.type = LootBoxPickAnimPopup::PopupType::NonLootBox;
    Ref<RewardPopup> self(this);
    data.closeNotify = [self] {
        if (RewardPopup* popup = self.Get()) popup->DoPurchaseCar();
    };
    KelDialogManager::Instance()->DoShow(LootBoxPickAnimPopup::DialogName, data, true);
}

Routine RewardPopup::IEShow() {
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtons)) rt->anchoredPosition = {0, -156};
    if (RectTransform* rt = PopupLayout::RectOf(_rtFirstPosition)) rt->anchoredPosition = {0, 0};
    StartRoutine(IESpawnNOpen(0));
    co_await Seconds(1);
    const bool viewAd = _popupData.rewardItem.viewAd;
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtons)) {
        Ref<RewardPopup> self(this);
        Tween::AnchorPos(rt, {0, 100}, 0.4f).SetEase(Ease::OutBack).OnComplete([self, viewAd] {
            RewardPopup* popup = self.Get();
            // The AD button may have been tapped during the 0.4 s slide, and OnClickShowAd then
            // hid it. Without this check the hint would come back and Claim would move aside for a
            // button that is gone.
            if (!popup || !viewAd || !popup->goButtonAD || !popup->goButtonAD->activeSelf()) return;
            PopupLayout::SetActive(popup->goMessageAD, true);
            popup->SetClaimButtonPosition(false);
        });
    }
    PopupLayout::SetActive(goButton, true);
    PopupLayout::SetActive(goButtonCancel, true);
    if (viewAd) {
        PopupLayout::SetActive(goButtonAD, true);
        PopupLayout::SetActive(goMessageAD, true);
        SetClaimButtonPosition(false);
    }
}

Routine RewardPopup::IESpawnNOpen(int index) {
    if (index < 0 || index >= static_cast<int>(_parentItems.size())) co_return;
    GameObject* go = Pools::Spawn("CommonUI", RewardListItem::ItemName, &_parentItems[index]->transform());
    RewardListItem* cell = go ? go->GetComponent<RewardListItem>() : nullptr;
    if (!cell) co_return;
    // Passing true leaves the cell inactive and shrunk until DoShowAnimation a frame later.
    cell->UpdateData(_popupData.rewardItem, true);
    Ref<RewardListItem> ref(cell);
    _spawnedItemList.push_back(ref);
    co_await NextFrame();
    if (RewardListItem* c = ref.Get()) c->DoShowAnimation(false, true);
    // The texts come on 0.8 s into the animation, so by 1.5 s the gem amount is active and can
    // start to blink; for a reward that is not maxed ShowMaxItemFade returns at once.
    co_await Seconds(1.5);
    if (RewardListItem* c = ref.Get()) c->ShowMaxItemFade();
}

Routine RewardPopup::IEWatchAdReward() {
    DeSpawnAll();
    co_await Frames(2);
    // Slot 0 sits at the row's centre, so a row of several has to move left: 613 is 2.5 spacings
    // of 245.2, which centres six slots, the last at -613 + 5 x 245.2 = 613.
    if (RectTransform* rt = PopupLayout::RectOf(_rtFirstPosition)) rt->anchoredPosition = {-613, 0};
    for (int n = 0; n < WATCH_AD_REWARD; ++n) {
        StartRoutine(IESpawnNOpen(n));
        co_await Seconds(0.3);
    }
}

// ---- templates (placeholder layout) ----

namespace {

Button* NamedButton(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, Color color,
                    const std::string& label) {
    return PopupLayout::MakeButton(name, parent, pos, size, color, label);
}

void BuildRewardListItem(GameObject& root) {
    root.EnsureRectTransform().sizeDelta = {220, 260};
    auto* cell = root.AddComponent<RewardListItem>();
    Image* bg = PopupLayout::Panel("Rarity", root.transform(), {0, 20}, {200, 200}, Color::white());
    bg->raycastTarget = false;
    cell->_rarityImage = bg->gameObject()->AddComponent<RarityImage>();
    Image* icon = PopupLayout::Panel("Icon", root.transform(), {0, 20}, {180, 180}, Color::white());
    icon->raycastTarget = false;
    cell->_imageICon = icon;
    cell->_textName = PopupLayout::Label("Name", root.transform(), {0, 145}, {240, 40}, 28, Color::white());
    cell->_textAmount = PopupLayout::Label("Amount", root.transform(), {0, -110}, {220, 44}, 34, Color::white());
    // The gem amount shares the plain amount's place, and ShowTexts leaves the plain one off for a
    // maxed car. Its own CanvasGroup lets the blink fade it without touching the rest of the cell.
    GameObject* maxAmount = PopupLayout::Rect("MaxAmount", root.transform(), {0, -110}, {220, 44});
    cell->_canvasGroup = maxAmount->AddComponent<CanvasGroup>();
    cell->_textGemAmount = PopupLayout::Label("GemAmount", maxAmount->transform(), {0, 0}, {220, 44}, 34,
                                              Color(0.5f, 0.9f, 1, 1));
    cell->_goMaxAmount = maxAmount;
    cell->_goNewCar = PopupLayout::Panel("NewCar", root.transform(), {-80, 110}, {70, 36}, Color(1, 0.3f, 0.2f, 1))->gameObject();
    cell->_goMaxLevel = PopupLayout::Panel("MaxLevel", root.transform(), {80, 110}, {70, 36}, Color(1, 0.8f, 0.1f, 1))->gameObject();
    cell->_rootfx = PopupLayout::Rect("FX", root.transform(), {0, 20}, {200, 200});
    for (Text* t : {cell->_textName.Get(), cell->_textAmount.Get(), cell->_textGemAmount.Get()}) t->raycastTarget = false;
}

std::vector<Ref<GameObject>> Slots(Transform& row, int count, float spacing) {
    std::vector<Ref<GameObject>> out;
    // Slots run right from the row's centre: with a spacing of 264 the first two stand at 0 and
    // 264. A single reward in slot 0 is therefore centred without moving the row.
    for (int i = 0; i < count; ++i)
        out.emplace_back(PopupLayout::Rect("Slot" + std::to_string(i), row, {i * spacing, 0}, {220, 260}));
    return out;
}

} // namespace

void RewardPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<RewardPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    Image* panel = PopupLayout::Panel("Panel", root.transform(), {0, 40}, {1500, 640}, Color(0.1f, 0.12f, 0.2f, 0.95f));
    Transform& p = panel->gameObject()->transform();
    popup->_textTitle = PopupLayout::Label("Title", p, {0, 260}, {1400, 80}, 48, Color::white());
    GameObject* row = PopupLayout::Rect("Items", p, {0, 0}, {1500, 280});
    popup->_rtFirstPosition = row;
    popup->_parentItems = Slots(row->transform(), WATCH_AD_REWARD, 245.2f);
    // A child of the root, not of the panel, so the slide moves the buttons alone; -156 is the
    // parked height OnEnableFS and IEShow go back to.
    GameObject* buttons = PopupLayout::Rect("Buttons", root.transform(), {0, -156}, {1200, 260});
    popup->_rtButtons = buttons;
    Button* claim = NamedButton("Claim", buttons->transform(), {0, 62}, {420, 110}, Color(0.2f, 0.6f, 0.3f, 1), "CLAIM");
    claim->onClick.Add(popup, &RewardPopup::OnClickClaim);
    popup->goButton = claim->gameObject();
    popup->_rtClaimButton = claim->gameObject();
    Button* second = NamedButton("Second", buttons->transform(), {0, -62}, {300, 80}, Color(0.3f, 0.3f, 0.4f, 1), "OK");
    second->onClick.Add(popup, &RewardPopup::OnClickCancel);
    popup->goButtonCancel = second->gameObject();
    Button* ad = NamedButton("AD", buttons->transform(), {252, 62}, {420, 110}, Color(0.7f, 0.5f, 0.1f, 1), "");
    ad->onClick.Add(popup, &RewardPopup::OnClickShowAd);
    popup->goButtonAD = ad->gameObject();
    popup->_textAdOldReward = PopupLayout::Label("Old", ad->gameObject()->transform(), {-90, 0}, {200, 60}, 32, Color::white());
    popup->_textAdNewReward = PopupLayout::Label("New", ad->gameObject()->transform(), {90, 0}, {220, 60}, 32, Color::white());
    Text* hint = PopupLayout::Label("ADHint", buttons->transform(), {252, 140}, {420, 40}, 26, Color(1, 0.9f, 0.5f, 1));
    hint->text = "x5";
    popup->goMessageAD = hint->gameObject();
    popup->_rtGemFrom = PopupLayout::Rect("GemFrom", p, {0, 0}, {10, 10});
}

void LevelUpRewardPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<LevelUpRewardPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1400, 900});
    contents->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    popup->_rtContents = contents;
    Image* panel = PopupLayout::Panel("Panel", contents->transform(), {0, 0}, {1400, 800}, Color(0.12f, 0.1f, 0.22f, 0.95f));
    Transform& p = panel->gameObject()->transform();
    GameObject* badge = PopupLayout::Panel("LevelBadge", p, {0, 270}, {220, 220}, Color(1, 0.75f, 0.2f, 1))->gameObject();
    popup->_rtLevelFxRoot = badge;
    popup->_textLevelNew = PopupLayout::Label("Level", badge->transform(), {0, 0}, {220, 220}, 96, Color::white());
    GameObject* row = PopupLayout::Rect("Items", p, {0, 0}, {1400, 280});
    popup->_rtPositionOne = row;
    popup->_parentItems = Slots(row->transform(), 2, 264);
    GameObject* group = PopupLayout::Rect("Buttons", p, {0, -300}, {1200, 400});
    popup->_rtButtonGroup = group;
    // Claim and AD stand side by side from the start, spanning -420 to -20 and 20 to 420.
    Button* claim = NamedButton("Claim", group->transform(), {-220, 188}, {400, 110}, Color(0.2f, 0.6f, 0.3f, 1), "CLAIM");
    claim->onClick.Add(popup, &LevelUpRewardPopup::OnClickClaim);
    popup->goButton = claim->gameObject();
    popup->_rtButtonReceive = claim->gameObject();
    Button* ad = NamedButton("AD", group->transform(), {220, 188}, {400, 110}, Color(0.7f, 0.5f, 0.1f, 1), "+1 (AD)");
    ad->onClick.Add(popup, &LevelUpRewardPopup::OnClickShowAd);
    popup->goButtonAD = ad->gameObject();
    Text* hint = PopupLayout::Label("ADHint", group->transform(), {220, 270}, {400, 40}, 26, Color(1, 0.9f, 0.5f, 1));
    hint->text = "one more car";
    popup->goMessageAD = hint->gameObject();
}

// Has to run before a reward is shown: the dialogs are registered under these names, and
// IESpawnNOpen draws its cells from the CommonUI pool made here.
void RewardPopup::RegisterTemplates() {
    DialogRegistry::Register(DialogName, &RewardPopup::Build);
    DialogRegistry::Register(LevelUpRewardPopup::DialogName, &LevelUpRewardPopup::Build);
    LootBoxResultPopup::RegisterTemplates();
    ObjectPool* common = Pools::Create("CommonUI");
    common->AddItem(RewardListItem::ItemName, &BuildRewardListItem, true);
    common->AddItem(RewardListItem::DustRingItem, [](GameObject& root) {
        UIImageEffect::Build(root, "UI", RewardListItem::DustRingItem, {320, 320}, Color(1, 0.95f, 0.8f, 0.9f));
        root.GetComponent<UIImageEffect>()->playOnEnable = true;
    }, true);
    common->AddItem(LevelUpRewardPopup::DotLineItem, [](GameObject& root) {
        UIImageEffect::Build(root, "UI", LevelUpRewardPopup::DotLineItem, {600, 600}, Color(1, 1, 0.7f, 0.9f));
        // The component is fetched after UIImageEffect::Build, which puts it on the root, so that
        // its settings can be changed.
        UIImageEffect* fx = root.GetComponent<UIImageEffect>();
        fx->playOnEnable = true;
        fx->duration = 1.0f;
    }, true);
}
