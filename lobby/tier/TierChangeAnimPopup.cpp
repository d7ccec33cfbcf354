/*
 * Plays the tier-up popup while its reward is saved, granted and shown. OnSet stores the tier,
 * then OnShow resets the pooled widgets, calls DoReward to save and grant, and starts the fade-in
 * routine. Both sides meet in `_tierRewardInfo`: DoReward sets it, a failed save clears it, and
 * the routine and ShowReward read it to decide whether a reward is displayed. `_openCount` tells a
 * late server answer which opening it belongs to, since the same popup object can be shown again
 * before the answer arrives.
 */
#include "lobby/tier/TierChangeAnimPopup.h"

#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/HudFlow.h"
#include "app/player/RewardDataList.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/store/PF_CloudScript.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

using namespace drift;
using TierType = data_LeagueTierInfo::Type;

namespace {
void RefreshCurrencies() {
    if (HudFlow* hud = HudFlow::Current()) {
        hud->UpdateVirtualCurrency(true);
        hud->InitFakeCurrency();
    }
}

void Place(const Ref<GameObject>& go, Vector3 local) {
    if (go) go->transform().SetLocalPosition(local);
}

template <typename T>
void Tint(const Ref<T>& target, Color c) {
    if (T* t = target.Get()) t->color = c;
}
} // namespace

void TierChangeAnimPopup::OnSet(const std::any& data) {
    // Data of a type other than these two leaves `_popupData` as it was.
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
    else if (const data_LeagueTierInfo* tier = DataAs<data_LeagueTierInfo>(data)) _popupData.leagueTierInfo = *tier;
}

void TierChangeAnimPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        Tween::Kill(rt);
        rt->SetLocalScale({0.01f, 0.5f, 1.0f});
        Tween::Scale(rt, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void TierChangeAnimPopup::OnShow() {
    // DoReward's callbacks keep a copy of this number and compare it later, so it must go up
    // before DoReward runs.
    ++_openCount;
    _granted = false;
    PopupLayout::SetActive(_goCancel, false);
    _leagueTierInfo = _popupData.leagueTierInfo;
    const TierType type = _leagueTierInfo.tierType;
    // One step down is taken only from Sliver to Diamond. Other types get Bronze, so the
    // subtraction is not applied where a lower tier might not exist.
    const TierType below = type >= TierType::Sliver && type <= TierType::Diamond
                               ? static_cast<TierType>(static_cast<int>(type) - 1)
                               : TierType::Bronze;
    const data_LeagueTierInfo* prev = data_LeagueTierInfo::FindByType(below);
    _prevLeagueTierInfo = prev ? *prev : data_LeagueTierInfo{};
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtons)) {
        Tween::Kill(rt);
        rt->anchoredPosition = {0, -156};
    }
    // A reward wait left from the last opening would show its reward in this one, and IEShowAnim
    // would not start a new wait while it runs.
    if (_coGetReward) StopRoutine(_coGetReward);
    _coGetReward = {};
    if (_coShowAnim) StopRoutine(_coShowAnim);
    // The animation ends with everything opaque and moved up, so a reused popup has to go back to
    // transparent and to the start positions given in Build.
    Tint(_imagePreviousTier, _colorInit);
    Tint(_imageNextTier, _colorInit);
    Tint(_imageNextArrow, _colorInit);
    Tint(_textNotice, _colorInit);
    Place(_rtPreviousTier, {-350, 0, 0});
    Place(_rtNextTier, {350, 0, 0});
    Place(_rtNextArrow, {0, 0, 0});
    Place(_rtNotice, {0, -170, 0});
    if (Image* img = _imagePreviousTier.Get()) {
        img->SetSprite(_atlasIcon, _prevLeagueTierInfo.icon);
        img->SetNativeSize();
    }
    if (Image* img = _imageNextTier.Get()) {
        img->SetSprite(_atlasIcon, _leagueTierInfo.icon);
        img->SetNativeSize();
    }
    _aliasPreviousTier = Localization::Translate(_prevLeagueTierInfo.alias);
    _aliasNextTier = Localization::Translate(_leagueTierInfo.alias);
    if (Text* t = _textNotice.Get())
        t->text = Localization::TranslateFormat("Popup/str_TierChangeUp", _aliasPreviousTier, _aliasNextTier);
    // Must come before the routine starts: it sets `_tierRewardInfo`, which the routine reads
    // after 1.7 s.
    DoReward();
    _coShowAnim = StartRoutine(IEShowAnim());
}

// False means nothing was added to the list, and the callers then skip the grant or the display. A
// currency needs a known kind, a currency key and an amount above zero.
bool TierChangeAnimPopup::BuildReward(const data_TierUpInfo& row, RewardDataList& list) {
    if (row.rewardType == data_ItemType::Type::Car) {
        list.AddCarQuantityId(row.rewardSubId, row.rewardAmount);
        return true;
    }
    const data_ItemType* kind = data_ItemType::Find(row.rewardType);
    if (!kind || kind->vcKey.empty() || row.rewardAmount <= 0) return false;
    list.AddCurrency(kind->vcKey, row.rewardAmount);
    return true;
}

void TierChangeAnimPopup::DoReward() {
    _tierRewardInfo = data_TierUpInfo::Find(_leagueTierInfo.id, PF_PlayerData::PlayerData.seasonData.seasonDate);
    // No tier-up row for this month: nothing to grant and no reward dialog.
    if (!_tierRewardInfo) return;
    // Copied for the callback, because the member may be cleared or point to another row by the
    // time the save is answered.
    const data_TierUpInfo row = *_tierRewardInfo;
    const int raised = PF_PlayerData::PlayerData.seasonData.maxTier;
    GameController* controller = GameController::Instance();
    const int replaced = controller ? controller->replacedMaxTier : 1;
    Ref<TierChangeAnimPopup> self(this);
    const int opening = _openCount;
    PF_CloudScript::UpdatePlayerData(
        [self, opening, row](bool) {
            // The record holds the raised best tier: the grant may go.
            TierChangeAnimPopup* popup = self.Get();
            if (!popup) return;
            popup->_grantList.Clear();
            if (!BuildReward(row, popup->_grantList)) return;
            PF_CloudScript::AddReward(popup->_grantList);
            // An answer for an earlier opening still grants its own `row`, but must not mark the
            // current opening as granted.
            if (popup->_openCount == opening) popup->_granted = true;
        },
        [self, opening, raised, replaced] {
            int& maxTier = PF_PlayerData::PlayerData.seasonData.maxTier;
            // Rolled back only while it still holds the value that was being saved. With 3
            // replaced by 4, a failure puts 3 back; if it has moved on to 5 meanwhile, 5 stays.
            if (maxTier == raised) maxTier = replaced;
            KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName,
                                                 Localization::Translate("Notice/str_NetworkOrServerFail"), true);
            TierChangeAnimPopup* popup = self.Get();
            if (!popup || popup->_openCount != opening) return;
            // If the routine has not started the reward wait yet, this keeps it from doing so; the
            // lines below stop a wait already begun.
            popup->_tierRewardInfo = nullptr; // nothing to show
            if (popup->_coGetReward) popup->StopRoutine(popup->_coGetReward);
            popup->_coGetReward = {};
        });
}

Routine TierChangeAnimPopup::IEShowAnim() {
    // Timeline from the start: previous tier at 0.4 s, next tier and arrow at 0.9 s, notice at 1.4
    // s, button and reward wait at 1.7 s. From the second wait on, each matches the length of the
    // tweens started before it.
    co_await Seconds(0.4);
    if (Image* img = _imagePreviousTier.Get()) Tween::Color(img, _colorShow, 0.5f);
    if (RectTransform* rt = PopupLayout::RectOf(_rtPreviousTier)) Tween::AnchorPosY(rt, 50, 0.5f);
    co_await Seconds(0.5);
    if (Image* img = _imageNextTier.Get()) Tween::Color(img, _colorShow, 0.5f);
    if (Image* img = _imageNextArrow.Get()) Tween::Color(img, _colorShow, 0.5f);
    if (RectTransform* rt = PopupLayout::RectOf(_rtNextTier)) Tween::AnchorPosY(rt, 50, 0.5f);
    if (RectTransform* rt = PopupLayout::RectOf(_rtNextArrow)) Tween::AnchorPosY(rt, 50, 0.5f);
    co_await Seconds(0.5);
    if (Text* t = _textNotice.Get()) Tween::Color(t, _colorShow, 0.3f);
    if (RectTransform* rt = PopupLayout::RectOf(_rtNotice)) Tween::AnchorPosY(rt, -140, 0.3f);
    co_await Seconds(0.3);
    if (_tierRewardInfo && !_coGetReward.IsRunning()) _coGetReward = StartRoutine(IEGetReward());
    PopupLayout::SetActive(_goCancel, true);
    if (RectTransform* rt = PopupLayout::RectOf(_rtButtons))
        Tween::AnchorPos(rt, {0, 100}, 0.4f).SetEase(Ease::OutBack).OnComplete(RefreshCurrencies);
}

Routine TierChangeAnimPopup::IEGetReward() {
    co_await Seconds(1.5);
    ShowReward();
}

void TierChangeAnimPopup::ShowReward() {
    // Reached from the timer or from an early click. Dropping the handle first means the other
    // path finds no wait running, so the reward isn't shown twice.
    if (_coGetReward) StopRoutine(_coGetReward);
    _coGetReward = {};
    if (!_tierRewardInfo) return;
    _shownList.Clear();
    if (!BuildReward(*_tierRewardInfo, _shownList)) return;
    // Shown only: the grant went with the save.
    PF_PlayerData::ShowRewardOnce(_shownList, false, true, false, true, nullptr);
}

void TierChangeAnimPopup::OnClickCancel() {
    // A click during the 1.5 s wait brings the reward forward and leaves the popup open; the next
    // click closes it.
    if (_coGetReward.IsRunning()) {
        ShowReward();
        return;
    }
    // The callback captures nothing from the popup, which is hidden on the next line while the
    // request may still be open. The refresh runs whether or not the request succeeded.
    PF_PlayerData::GetUserInventory([](bool) { RefreshCurrencies(); });
    KelDialogManager::Instance()->DoHideMe(DialogName);
}

void TierChangeAnimPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &TierChangeAnimPopup::Build); }

void TierChangeAnimPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<TierChangeAnimPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1200, 700});
    contents->AddComponent<Image>()->color = Color(0.08f, 0.1f, 0.2f, 0.95f);
    popup->_rtContents = contents;
    auto tier = [&](const std::string& name, Vector2 pos, Ref<GameObject>& rect, Ref<Image>& image) {
        GameObject* go = PopupLayout::Rect(name, contents->transform(), pos, {220, 220});
        rect = go;
        image = go->AddComponent<Image>();
    };
    tier("PreviousTier", {-350, 0}, popup->_rtPreviousTier, popup->_imagePreviousTier);
    tier("NextTier", {350, 0}, popup->_rtNextTier, popup->_imageNextTier);
    tier("NextArrow", {0, 0}, popup->_rtNextArrow, popup->_imageNextArrow);
    if (RectTransform* rt = PopupLayout::RectOf(popup->_rtNextArrow)) rt->sizeDelta = {140, 80};
    GameObject* notice = PopupLayout::Rect("Notice", contents->transform(), {0, -170}, {1100, 80});
    popup->_rtNotice = notice;
    popup->_textNotice = PopupLayout::Label("Text", notice->transform(), {0, 0}, {1100, 80}, 40, Color::white());
    // Same start offset as in OnShow, which sets it again on each opening.
    GameObject* buttons = PopupLayout::Rect("Buttons", contents->transform(), {0, -156}, {400, 110});
    popup->_rtButtons = buttons;
    Button* close = PopupLayout::MakeButton("Cancel", buttons->transform(), {0, 0}, {360, 100},
                                            Color(0.2f, 0.5f, 0.9f, 1), Localization::Translate("str_Confirm"));
    close->onClick.Add(popup, &TierChangeAnimPopup::OnClickCancel);
    popup->_goCancel = close->gameObject();
}
