/*
 * Slides the lobby's bottom bar in and out, runs the shine on its race button, refreshes its
 * badges and passes clicks on to the GameController. The badge updates take their rules from
 * HudBadges and hold only the spawned icons here. A race press leaves a static one-shot request
 * behind and opens the race lobby, which collects it through TakeGoRaceRequest. DoShow and DoHide
 * both enable the race button, so OnClickRace has to disable it after the opener has run.
 */
#include "lobby/hud/BottomHud.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/core/SingletonSlots.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/store/TicketController.h"
#include "backend/data/QV_Data.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "garage/TicketUseEffect.h"
#include "lobby/hud/HudBadges.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

using namespace drift;

namespace {
void Toast(const char* key) {
    KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName, Localization::Translate(key), true);
}
void Enable(Button* b, bool on) {
    if (b) b->SetInteractable(on);
}
} // namespace

void BottomHud::DoShow() {
    gameObject()->SetActive(true);
    RectTransform* rt = gameObject()->rectTransform();
    if (rt) {
        // A hide slide still running would otherwise reach its end and deactivate the bar that was
        // just shown.
        Tween::Kill(rt);
        Tween::AnchorPosY(rt, ShownY, 0.3f).SetEase(Ease::OutBack);
    }
    Enable(_buttonTournamentRace, true);
    if (_shinyEffectRaceLobby) _shinyEffectRaceLobby->SetActive(false);
    // Stops the loop of an earlier show, so repeated shows leave one Shine running, not several.
    StopAllRoutines();
    StartRoutine(Shine());
}

// Lights up at about 3, 10 and 17 s after the show. The light is put out by a separate delayed
// call, so the 7 s wait counts from the moment it goes on and leaves about 6 s dark.
Routine BottomHud::Shine() {
    co_await Seconds(3);
    for (;;) {
        ++_shines;
        if (_shinyEffectButton) {
            _shinyEffectButton->SetActive(true);
            Ref<GameObject> fx(_shinyEffectButton);
            Tween::DelayedCall(1.0f, [fx] {
                if (GameObject* go = fx.Get()) go->SetActive(false);
            }).SetLink(_shinyEffectButton);
        }
        co_await Seconds(7);
    }
}

void BottomHud::DoHide() {
    Enable(_buttonTournamentRace, true);
    RectTransform* rt = gameObject()->rectTransform();
    // Without a rect transform there is nothing to slide, so the bar goes inactive at once.
    if (!rt) {
        gameObject()->SetActive(false);
        return;
    }
    Tween::Kill(rt);
    Ref<BottomHud> self(this);
    Tween::AnchorPosY(rt, HiddenY, 0.1f).SetEase(Ease::InOutQuad).OnComplete([self] {
        if (BottomHud* bar = self.Get()) bar->gameObject()->SetActive(false);
    });
}

// Mission returns an optional, which picks the Apply overload that leaves the badge alone when
// there is no answer; Shop and Garage return a plain bool and always decide.
void BottomHud::UpdateMissionNotice() {
    HudBadges::Apply(_tMissionNotice, _tRootMissionNotice, HudBadges::Mission(PF_PlayerData::PlayerData.missionList));
}
void BottomHud::UpdateShopNotice() { HudBadges::Apply(_tShopNotice, _tRootShopNotice, HudBadges::Shop()); }
void BottomHud::UpdateGarageNotice() { HudBadges::Apply(_tGarageNotice, _tRootGarageNotice, HudBadges::Garage()); }
void BottomHud::UpdateRaceLobbyNotice() {
    HudBadges::Apply(_tRaceLobby, _tRootRaceLobbyNotice,
                     HudBadges::RaceLobby(PF_PlayerData::PlayerData.attendationData,
                                          ServerClock::ServerDateTime().dayOfYear));
}
void BottomHud::UpdateNoticeTimeReward() {
    if (_tTimeReward) _tTimeReward->SetActive(HudBadges::TimeReward());
}

void BottomHud::OnClickRace() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (PF_GamePlay::isRaceTime) return Toast("Notice/str_RaceTime");
    if (TicketController::GetCurTicketCount() <= 0) {
        Toast("Notice/str_OutOfTicket");
        GameController::Instance()->OnClickTicketShop();
        return;
    }
    TicketUseEffect::TicketUse(_tRaceButton);
    // Set before the opener runs, so the race lobby can find it at the end of its show. With the
    // tutorial unfinished or in offline mode the lobby still opens, but without a request.
    goRaceRequest = TutorialControllerEx::TutorialDone() && !PF_PlayerData::isOffLineMode;
    SingletonSlots::Track(+[] { goRaceRequest = false; }); // a request left over never outlives a reset
    GameController::Instance()->OnClickRaceLobby();
    // After the opener, whose HUD hide slides this bar out (and would enable the button).
    Enable(_buttonTournamentRace, false);
    // The Ref lets the delayed call find out whether the button still exists. Without a coroutine
    // host, the next DoShow or DoHide enables it.
    Ref<Button> button(_buttonTournamentRace);
    if (KelCoroutine* host = KelCoroutine::Instance())
        host->WaitTime(
            [button] {
                if (Button* b = button.Get()) b->SetInteractable(true);
            },
            2.0f);
}

// Tests the conditions again, since they may have changed after the press, and clears the request
// even when the answer is false, so a refused one cannot fire later.
bool BottomHud::TakeGoRaceRequest() {
    const bool request = goRaceRequest && TutorialControllerEx::TutorialDone() && !PF_PlayerData::isOffLineMode;
    goRaceRequest = false;
    return request;
}

void BottomHud::OnClickQuest() { GameController::Instance()->OnClickMission(); }
void BottomHud::OnClickShop() { GameController::Instance()->OnClickShopHotdeal(); }
void BottomHud::OnClickGarage() { GameController::Instance()->OnClickEnterGarage(); }
void BottomHud::OnClickRaceLobby() { GameController::Instance()->OnClickRaceLobby(); }
void BottomHud::OnClickRally() { GameController::Instance()->OnClickRallyInfo(); }
void BottomHud::OnClickTimeReward() { GameController::Instance()->OnClickTimeReward(); }
