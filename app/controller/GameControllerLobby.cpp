// The application controller's lobby actions: back key, HUD back, the dialog openers, the
// shop entries, the guest refusal and the time reward.
#include <climits>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_BattlePassManager.h"
#include "app/economy/PF_MailManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/overlay/SceneFlow.h"
#include "app/player/QV_PlayerData_Controller.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/scene/SceneController.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;
using HUDType = HudFlow::HUDType;
using Scenes = SceneController::GameScenes;

namespace {

void Click() { AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click); }

KelDialogManager& Dialogs() { return *KelDialogManager::Instance(); }

void Layout(HUDType type) {
    if (HudFlow* hud = HudFlow::Current()) hud->OnHUDChange(type);
}
void LayoutFromTop() {
    if (HudFlow* hud = HudFlow::Current()) hud->OnHUDChange();
}
// Hides the top HUD over `duration` seconds, then runs `then`.
void HideHud(float duration, std::function<void()> then) {
    // Without a HUD there is nothing to wait for, but the dialog or scene change in `then` must
    // still happen, so it runs at once.
    if (HudFlow* hud = HudFlow::Current()) hud->DoHide(duration, std::move(then), false);
    else if (then) then();
}
// Takes an argument-free HudFlow method by member pointer: Refresh(&HudFlow::UpdateNoticeShop)
// calls hud->UpdateNoticeShop(), or does nothing while no HUD exists.
template <class Badge>
void Refresh(Badge badge) {
    if (HudFlow* hud = HudFlow::Current()) (hud->*badge)();
}
void Toast(const std::string& key) {
    Dialogs().DoShow(InstanceToastPopup::DialogName, Localization::Translate(key), true);
}
// The "when shown" callback that sets one layout.
DialogCallBackDelegate ShownAs(HUDType type) {
    return [type](KelDialog*) { Layout(type); };
}

// The switcher's scene; without a switcher on the application object, the active scene's.
Scenes NowScene() {
    if (SceneController* switcher = GameController::Instance()->sceneController()) return switcher->nowScene();
    return SceneController::StringToGameScenes(SceneManager::GetActiveScene().name);
}

// Wider than RaceTimeRefused: it also covers loading, and it refuses without a toast.
bool RaceOrLoading() { return PF_GamePlay::isRaceTime || PF_GamePlay::isLoadingInprogress; }

} // namespace

bool GameController::RaceTimeRefused() {
    // True means refused, with the toast already requested. Openers chain this with the other
    // checks through ||, so the first refusal stops the rest and at most one notice appears.
    if (!PF_GamePlay::isRaceTime) return false;
    Toast("Notice/str_RaceTime");
    return true;
}

bool GameController::CheckOfflineMode() {
    // A guest still in the tutorial passes, and so does a player who is not offline; only both
    // conditions together refuse.
    if (!TutorialControllerEx::TutorialDone() || !PF_PlayerData::isOffLineMode) return false;
    Dialogs().DoShow("NetWorkErrorToastPopup", {}, true);
    return true;
}

void GameController::OnClickESC() {
    Click();
    if (RaceOrLoading()) return;
    GameObject* top = Dialogs().GetTop();
    // Only a message box closes by the back key. Another kind of dialog stays open and the exit
    // question is shown as well.
    if (top && top->GetComponent<ToastPopup>()) {
        Dialogs().CloseTopDialog();
        return;
    }
    ToastPopup::PopupData question(Localization::Translate("Notice/str_Notice"), Localization::Translate("Notice/str_Exit"),
                                   true, [] { Device::Quit(); }, true, nullptr, false, nullptr);
    Dialogs().DoShow(ToastPopup::DialogName, question, true);
}

void GameController::OnClickGoBack() {
    Click();
    if (RaceOrLoading()) return;
    const Scenes scene = NowScene();
    const auto top = Dialogs().GetTopDialogType();
    // In ScKVD an open dialog is left alone, and the garage test further down fails as well.
    // Elsewhere a dialog takes the press: a Popup swallows it, another kind closes, so the garage
    // is asked to leave only when no dialog is open.
    if (scene != Scenes::ScKVD && top) {
        if (*top == KelDialog::Type::Popup) return;
        Dialogs().DoHide();
        LayoutFromTop();
        return;
    }
    if (scene == Scenes::ScGarageEx) GarageChannel::RaiseGameplayEvent(Events::RequestLeaveGarage, KelConstants::GARAGE_EVENT_NO_ARG);
}

void GameController::OnClickRallyInfo() {
    Click();
    // Asked before the HUD is hidden: a refusal after that would leave the screen without its HUD,
    // as it is the dialog's callbacks that set a layout again.
    if (RaceTimeRefused() || !Dialogs().CanOpenPopUp("RallyInfoPopup")) return;
    HideHud(0.3f, [] {
        Dialogs().DoShow("RallyInfoPopup", {}, false, ShownAs(HUDType::RallyInfo), [](KelDialog*) { LayoutFromTop(); });
    });
}

void GameController::OnClickTicketShop() {
    if (CheckOfflineMode() || RaceTimeRefused() || !Dialogs().CanOpenPopUp("TicketShopPopup")) return;
    // Opens over the visible HUD, so there is no layout to set and none to restore on close.
    Dialogs().DoShow("TicketShopPopup", {}, true);
}

void GameController::OnClickEnterGarage() {
    Click();
    if (RaceTimeRefused()) return;
    GoGarage();
}

void GameController::GoGarage() {
    HideHud(0.5f, [] {
        if (SceneFlow* flow = SceneFlow::Current()) flow->RequestSceneChange("ScGarageEx", 0.1f);
    });
}

void GameController::OnClickMailBox() {
    Click();
    if (CheckOfflineMode() || !Dialogs().CanOpenPopUp("MainLobbyMailBox")) return;
    HideHud(0.1f, [] {
        Dialogs().DoShow("MainLobbyMailBox", {}, false, ShownAs(HUDType::Mail),
                         [](KelDialog*) {
                             LayoutFromTop(); // the page's own close button leaves the lobby's HUD behind
                             PF_PlayerData::mailManager.UpdateData();
                         });
    });
}

void GameController::OnClickMission() {
    Click();
    if (CheckOfflineMode() || !Dialogs().CanOpenPopUp("KelMission")) return;
    HideHud(0.1f, [] {
        Dialogs().DoShow("KelMission", {}, false, ShownAs(HUDType::Mission), [](KelDialog*) {
            LayoutFromTop(); // the page's own close button leaves the lobby's HUD behind
            Refresh(&HudFlow::UpdateNoticeMission);
            PF_PlayerData::missionManager.UpdateData();
        });
    });
}

void GameController::OnClickLootBox() {
    Click();
    if (CheckOfflineMode() || !Dialogs().CanOpenPopUp("LootBoxExPopup")) return;
    HideHud(0.1f, [] {
        Dialogs().DoShow("LootBoxExPopup", {}, false, ShownAs(HUDType::LootBox),
                         [](KelDialog*) { PF_PlayerData::lootBoxManager.UpdateData(); });
    });
}

void GameController::OnClickLobbyEvent() {
    Click();
    if (CheckOfflineMode() || !Dialogs().CanOpenPopUp("LobbyEventPopup")) return;
    Dialogs().DoShow("LobbyEventPopup", {}, true, nullptr, [](KelDialog*) {
        Refresh(&HudFlow::UpdateNoticeLobbyEvent);
        PF_PlayerData::attendManager.UpdateData();
    });
}

void GameController::OnClickBattlePass(GameEnums::BattlePassType type) {
    Click();
    if (CheckOfflineMode() || !Dialogs().CanOpenPopUp("BattlePassPopup")) return;
    Dialogs().DoShow("BattlePassPopup", GameEnums::BattlePassPopupData{type}, true, nullptr, [](KelDialog*) {
        // Closing sends an update only when one is flagged. The badge is refreshed from the
        // update's callback, not right after the request.
        if (!PF_PlayerData::battlePassManager.needUpdate) return;
        PF_PlayerData::battlePassManager.UpdateData([] { Refresh(&HudFlow::UpdateNoticeLobbyBattlePass); });
    });
}

void GameController::OnClickRaceLobby() {
    Click();
    // Guest mode is not tested here, so it does not keep the race lobby from opening.
    if (!Dialogs().CanOpenPopUp("RaceLobbyPopup")) return;
    HideHud(0.1f, [] {
        // This wait follows the 0.1 s hide and is counted in two-frame steps: at a steady 60
        // frames a second, 0.15 s takes five steps of 1/30 s, about 0.17 s.
        GameController::Instance()->IEDelayAction(
            [] {
                // A scene change begun in the meantime has closed every dialog; the race lobby
                // would open over the next scene.
                SceneController* scenes = GameController::Instance()->sceneController();
                if (scenes && scenes->changeInProgress()) return;
                Dialogs().DoShow("RaceLobbyPopup", {}, false, [](KelDialog*) {
                    Layout(HUDType::RaceLobby);
                    LobbyChannel::RaiseGameplayEvent(Events::HideNpcInLobby, "");
                    LobbyChannel::RaiseGameplayEvent(Events::HideLobbyLeaderBoard, "");
                });
            },
            0.15f);
    });
}

void GameController::OnClickShopHotdeal() {
    // DoOpenShop plays the click, so a refused tap makes no click sound, unlike the openers that
    // call Click() first.
    if (CheckOfflineMode() || RaceTimeRefused() || !Dialogs().CanOpenPopUp("DriftShop")) return;
    DoOpenShop(GameEnums::ProductCategory::Hotdeal);
}
// The sale popup's product: the same refusals, opening on the limited-offer row.
void GameController::OnClickShopLimitedDeal() {
    if (CheckOfflineMode() || RaceTimeRefused() || !Dialogs().CanOpenPopUp("DriftShop")) return;
    DoOpenShop(GameEnums::ProductCategory::LimitedDeal);
}
void GameController::OnClickShopGold() { OnClickShopHotdeal(); }
void GameController::OnClickShopGem() { OnClickShopHotdeal(); }

// Does no checks of its own: callers run the refusals first, or the HUD would hide for a shop that
// may not open.
void GameController::DoOpenShop(GameEnums::ProductCategory category) {
    Click();
    HideHud(0.3f, [category] {
        Dialogs().DoShow("DriftShop", category, false, ShownAs(HUDType::Shop), [](KelDialog*) {
            PF_PlayerData::shopManager.UpdateData();
            LayoutFromTop();
            Refresh(&HudFlow::UpdateNoticeShop);
        });
    });
}

void GameController::OnClickMyInfo() {
    Click();
    if (CheckOfflineMode() || RaceTimeRefused()) return;
    // The lookup may find no entry of the player's own, and then nothing opens after the click.
    if (const PF_GameData::Entry* mine = PF_GameData::GetMyLBEntry()) Dialogs().DoShow("PlayerInfoPopup", *mine, true);
}

void GameController::OnClickUserInfo(const PlayerLeaderboardEntry* userEntry) {
    Click();
    if (RaceTimeRefused() || !userEntry) return;
    Dialogs().DoShow("PlayerInfoPopup", *userEntry, true);
}

void GameController::OnClickOption() {
    Click();
    // Guest mode is not tested, so the options stay reachable while offline.
    if (RaceTimeRefused()) return;
    Dialogs().DoShow("OptionPopup", {}, true);
}

void GameController::OnClickMail() {
    Click();
    if (RaceTimeRefused()) return;
    Dialogs().DoShow("MailBoxPopup", {}, true);
}

void GameController::OnClickTimeReward() {
    Click();
    if (CheckOfflineMode()) return;
    GetTimeReward();
}

int GameController::CheckTimeReward() const {
    const data_ConstData& constants = data_GameData::Loaded().constData;
    const UtcDate now = ServerDateTime();
    const int cycle = constants.timeRewardCycle;
    // Cycle 0 is caught before the division. With a cycle of 6, hours 0 to 5 give slot 1 and hour
    // 13 gives 13 / 6 + 1 = 3.
    const int slot = (cycle == 0 ? 0 : now.hour / cycle) + 1;
    const QV_O_TimeReward& claimed = PF_PlayerData::PlayerData.timeReward;
    // Slot and day must both match, so the same slot opens again the next day. Slots count from 1,
    // which lets GetTimeReward read a negative answer as already claimed.
    if (claimed.timeCount == slot && claimed.dayCount == now.dayOfYear) return INT_MIN;
    return slot;
}

void GameController::GetTimeReward() {
    const int slot = CheckTimeReward();
    if (slot < 0) return;
    QV_O_TimeReward& claim = PF_PlayerData::PlayerData.timeReward;
    // A copy, not a reference: `claim` is overwritten next, and undo needs the old slot and day.
    const QV_O_TimeReward before = claim;
    // Written before the save is requested, so a second tap meanwhile gets INT_MIN from
    // CheckTimeReward and stops instead of asking for the reward twice.
    claim.timeCount = slot;
    claim.dayCount = ServerDateTime().dayOfYear;
    // From here each outcome has to raise LeaveNetworkBusy: the claimed path, an undelivered mail
    // and a failed save all do so.
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy, "");

    auto claimed = [] {
        Toast("Notice/str_GetTimeReward");
        OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
        Refresh(&HudFlow::UpdateNoticeTimeReward);
    };
    // Holds its own copy of the old record, because it is called from callbacks that can run after
    // this method has returned.
    auto undo = [before] { PF_PlayerData::PlayerData.timeReward = before; };
    // Save first, mail second: the mail is requested only from the save's success callback, so a
    // failed save cannot hand out a reward that could be claimed again.
    QV_PlayerData_Controller::UpdatePlayerData(
        [slot, claimed, undo](const UpdateUserDataResult&) {
            const data_ConstData& constants = data_GameData::Loaded().constData;
            int mailId = 0;
            // The slot picks the mail: one equal to timeRewardTimeCount3 gets timeRewardMailId1.
            // The tests run in order, so if a slot matched both pairs, the first id would win.
            if (slot == constants.timeRewardTimeCount1 || slot == constants.timeRewardTimeCount3)
                mailId = constants.timeRewardMailId1;
            else if (slot == constants.timeRewardTimeCount2 || slot == constants.timeRewardTimeCount4)
                mailId = constants.timeRewardMailId2;
            else {
                // A slot outside the four counts has no mail to send; the claim stands and the
                // success toast still appears.
                claimed();
                return;
            }
            PF_PlayerData::SdM(mailId, [claimed, undo](bool delivered) {
                if (delivered) {
                    claimed();
                    return;
                }
                // No mail came: the claim is taken back, also in the saved record.
                undo();
                // Sent without callbacks, so the failure toast and the end of the busy state do
                // not wait for its outcome.
                QV_PlayerData_Controller::UpdatePlayerData();
                Toast("Notice/str_NetworkOrServerFail");
                OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
            });
        },
        [undo] {
            // The claim's save did not succeed, so only the copy in memory is put back and no
            // second save is sent.
            undo();
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
        });
}
