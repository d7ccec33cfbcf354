/*
 * Spawns the lobby's side buttons from a pool and decides when they drop in, grey out, shine or
 * answer a tap. The DoSpawn functions share one template that gives null when the object or its
 * component is missing, so callers must test the result. The free box is the one with a state of
 * its own: CheckForActivate stores a callback and starts Timer, which greys the button and later
 * hands over to SetActiveReady. Its end comes from a stored time and the backend clock, so a new
 * button picks up the same countdown. Taps lead on to controllers, dialogs or a rewarded video.
 */
#include "garage/LobbyButtons.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/shop/ShopItemController.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/TicketChargeUpdate.h"
#include "garage/lootbox/LootBoxRewardPopup.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImageEffect.h"
#include "garage/lootbox/LootBoxControls.h"

using namespace drift;

namespace {
// Null has two sources: SpawnInto found no pool or object, or the spawned object carries no T.
template <class T>
T* SpawnButton(const char* item, Transform* parent, bool hidden) {
    GameObject* go = SideButton::SpawnInto(item, parent, hidden);
    return go ? go->GetComponent<T>() : nullptr;
}
// Used as the early exit of click handlers during a race, ahead of their click sound.
void RaceTimeToast() {
    KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName, Localization::Translate("Notice/str_RaceTime"),
                                         true);
}
} // namespace

// ---- LootBoxButton ----

LootBoxButton* LootBoxButton::DoSpawn(Transform* parent) { return SpawnButton<LootBoxButton>("HudButton_LootBox", parent, true); }

// When the contents are hidden, the effect is asked for twice: here at once, and again when
// DoShow's slide ends. That is harmless because StartShine's delayed callback stops the running
// shine before starting another. Contents already on screen do not drop in a second time.
void LootBoxButton::CheckForActivate() {
    if (_goContents && !_goContents->activeSelf()) DoShow();
    EfffectOn();
}

// Brings the badge in line with the "LT" balance and can be called repeatedly: a badge already out
// is kept, so 1 and then 5 boxes still show one icon.
void LootBoxButton::UpdateNoticeLootBox() {
    if (!Pools::PoolExists("CommonUI")) return;
    if (PF_PlayerData::GetMoney("LT") < 1) {
        if (GameObject* shown = _tNotice.Get()) Pools::Despawn(shown);
        // The reference must be emptied along with the despawn, because the other branch spawns a
        // badge just when it is empty.
        _tNotice.Reset();
    } else if (!_tNotice && _tNoticeRoot) {
        _tNotice = Pools::Spawn("CommonUI", "NoticeIcon", _tNoticeRoot);
    }
}

void LootBoxButton::OnClickGoLootBox() { GameController::Instance()->OnClickLootBox(); }

// ---- LootBoxButtonFree ----

LootBoxButtonFree* LootBoxButtonFree::DoSpawn(Transform* parent) {
    return SpawnButton<LootBoxButtonFree>("HudButton_LootBoxFree", parent, false);
}

// The new callback replaces the earlier one and runs at the end of OnClickShowAd, not when the
// countdown ends.
void LootBoxButtonFree::CheckForActivate(std::function<void()> onClick) {
    _onClickEvent = std::move(onClick);
    CheckTimer();
}

// The old routine is stopped first; two running together would both write the label and could set
// the button ready at different times.
void LootBoxButtonFree::CheckTimer() {
    StopRoutine(_timer);
    _timer = StartRoutine(Timer());
}

// The backend clock is read once; after that the routine takes one second off its own count per
// wait. Calling CheckTimer is what brings it back in line with the clock.
Routine LootBoxButtonFree::Timer() {
    const std::int64_t stored = GameController::Instance()->systemOption().GetSaveTime("FreeLootbox");
    // Times are in ticks of 100 ns, so a minute is 600,000,000. With a delay of 10 minutes and 60
    // s gone, 6,000,000,000 - 600,000,000 leaves 5,400,000,000 ticks.
    std::int64_t remaining = stored + static_cast<std::int64_t>(QV_Data::instance().gameContents.adWatchDelay) * 600'000'000LL -
                             ServerClock::ServerTime();
    // Greys the button before the first test. If the delay is already over, SetActiveReady follows
    // with no wait between, so the grey state does not last into another frame.
    SetInActive();
    for (;;) {
        // The second is taken off before the test, so 540 s left is first shown as "08:59", and
        // exactly one second left makes the button ready at once.
        remaining -= 10'000'000;
        if (remaining <= 0) {
            SetActiveReady();
            co_return;
        }
        if (_textTimer) _textTimer->text = TicketChargeUpdate::FormatSpan(remaining);
        co_await Seconds(1);
    }
}

// Reverses SetInActive piece by piece; a change to one usually needs its counterpart in the other.
// The widgets are optional, and `_ready` is set even when none are assigned.
void LootBoxButtonFree::SetActiveReady() {
    _ready = true;
    if (_textTimer) _textTimer->gameObject()->SetActive(false);
    if (_buttonIcon) _buttonIcon->SetInteractable(true);
    if (_imageIcon) _imageIcon->SetGreyscale(false);
    StartShine(1.0f, 3.5f);
}

void LootBoxButtonFree::SetInActive() {
    _ready = false;
    if (_textTimer) _textTimer->gameObject()->SetActive(true);
    // Ends the sweep that SetActiveReady or EfffectOn may have left running, as it would otherwise
    // go on over the grey icon.
    StopRoutine(_shine);
    if (_buttonIcon) _buttonIcon->SetInteractable(false);
    if (_imageIcon) _imageIcon->SetGreyscale(true);
}

// Offline mode ends the tap before the click sound. With no video at hand the toast is shown and
// the handler returns before the stored time is touched, so the countdown does not begin.
void LootBoxButtonFree::OnClickShowAd() {
    GameController* game = GameController::Instance();
    if (game->CheckOfflineMode()) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (!game->IsRewardVideoAvailable()) {
        KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName,
                                             Localization::Translate("Notice/str_NotReady"), true);
        return;
    }
    game->ShowRewardAD([](bool watched) {
        // A video broken off early gives neither the analytics event nor the reward popup.
        if (!watched) return;
        MarlAnalytics::LogEvent("Qx_ADs_Lootbox");
        KelDialogManager::Instance()->DoShow(
            LootBoxRewardPopup::DialogName,
            LootBoxRewardPopup::PopupData(AdBlocker::AdPlace::FreeLootbox, RewardPopup::RewardItem::LootBox(), nullptr),
            true);
    });
    game->systemOption().SaveTime("FreeLootbox", ServerClock::ServerTime());
    // Comes after the save, so a callback that calls CheckTimer counts from the new time. The test
    // matters because calling an empty std::function throws.
    if (_onClickEvent) _onClickEvent();
}

// Size and colour are set just once, at the spawn, while the animation is restarted on every call.
// Without the pool or `_tFxRoot` the glow is left out and the shine still starts.
void LootBoxButtonFree::EfffectOn() {
    if (!_particleFx && _tFxRoot && Pools::PoolExists("CommonUI")) {
        _particleFx = Pools::Spawn("CommonUI", LootBoxGroupItem::GlowDot, _tFxRoot);
        if (GameObject* fx = _particleFx.Get()) {
            if (RectTransform* rt = fx->rectTransform()) rt->sizeDelta = {90, 90};
            if (Image* image = fx->GetComponent<Image>()) image->color = Color(0.43f, 0.86f, 1, 0.47f);
        }
    }
    if (GameObject* fx = _particleFx.Get())
        if (auto* effect = fx->GetComponent<UIImageEffect>()) {
            effect->loop = true;
            effect->PlayEffect();
        }
    StartShine(1.0f, 3.5f);
}

// ---- SaleContoller ----

SaleContoller* SaleContoller::DoSpawn(Transform* parent, bool canShow) {
    if (!canShow) return nullptr;
    return SpawnButton<SaleContoller>("HudButton_Sale", parent, true);
}

void SaleContoller::CheckForActivate(bool active) {
    if (_goContents) _goContents->SetActive(active);
    DoShow();
}

void SaleContoller::DoHide() {
    if (_particleFx) _particleFx->emission.enabled = true;
    SideButton::DoHide();
}

// The race test comes first, so a tap during a race leaves the offer untouched.
void SaleContoller::OnClickSaleIcon() {
    if (PF_GamePlay::isRaceTime) return RaceTimeToast();
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    ShopItemController& sale = GameController::Instance()->shopItemController();
    sale.CheckShopSaleIcon();
    sale.OnClickIcon();
}

Routine SaleContoller::IEShinyEffect() {
    co_await Seconds(1);
    for (;;) {
        ++_shines;
        if (_shinyEffect) {
            _shinyEffect->SetActive(true);
            Ref<GameObject> fx(_shinyEffect);
            Tween::DelayedCall(1.0f, [fx] {
                if (GameObject* go = fx.Get()) go->SetActive(false);
            }).SetLink(_shinyEffect);
        }
        co_await Seconds(3.5f);
    }
}

// ---- TicketStation ----

TicketStation* TicketStation::DoSpawn(Transform* parent) {
    return SpawnButton<TicketStation>("HudButton_TicketStation", parent, true);
}

void TicketStation::OnClickGoShowAD() {
    if (PF_GamePlay::isRaceTime) return RaceTimeToast();
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
}
