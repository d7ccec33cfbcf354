/*
 * Saves the progress record held in PF_PlayerData after game events. The saves refuse a record
 * whose tutorial is 0 before they change any state, then update the shared record or race counter
 * and hand over to PF_PlayerData::UpdatePlayerData. That order matters because RecordJson() takes
 * a snapshot at the moment of the call, so a field set afterwards would be left out of the write.
 */
#include "app/player/QV_PlayerData_Controller.h"

#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/KelDialogManager.h"
#include "app/player/OfflineController.h"
#include "app/popup/ToastPopup.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/trace/Trace.h"

using namespace drift;

namespace {
std::string RecordJson() { return DumpJson(ToJson(PF_PlayerData::PlayerData)); }
} // namespace

bool QV_PlayerData_Controller::isValidPlayerData(int tutorial) {
    if (tutorial != 0) return true;
    Trace::Warning("progress record not saved: tutorial 0 (cleared or never loaded)");
    const std::string text = Localization::TranslateFormat("Notice/str_NetworkFail", 0);
    // The reload hangs on the toast's callback and waits on the shared KelCoroutine instance, so
    // the wait is not tied to the toast.
    ToastPopup::PopupData data(
        Localization::Translate("Notice/str_Notice"), text, true,
        [] { KelCoroutine::Instance()->WaitTime([] { GameController::Instance()->DoReloading(); }, 0.1f); }, false,
        nullptr, false, nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
    return false;
}

void QV_PlayerData_Controller::UpdatePlayerData(SaveCallback callback, std::function<void()> failed) {
    // The tracker is asked first: when it refuses, the record is not examined and
    // isValidPlayerData raises no notice of its own.
    if (!PF_PlayerData::CheckLoginTracker() || !isValidPlayerData(PF_PlayerData::PlayerData.tutorial)) {
        if (failed) failed();
        return;
    }
    // RaceCount is the running counter and the record only carries a copy, so it is refreshed
    // before the snapshot below.
    PF_PlayerData::PlayerData.raceCount = PF_PlayerData::RaceCount;
    PF_PlayerData::UpdatePlayerData("", "", RecordJson(), std::move(callback), std::move(failed));
}

void QV_PlayerData_Controller::UpdatePlayerDataLevel(int nowLevel, SaveCallback callback, std::function<void()> failed) {
    if (!isValidPlayerData(PF_PlayerData::PlayerData.tutorial)) {
        if (failed) failed();
        return;
    }
    PF_PlayerData::PlayerData.raceCount = PF_PlayerData::RaceCount;
    // The in-memory record takes the new level at once, ahead of the write's answer.
    PF_PlayerData::PlayerData.lastLevelUp = nowLevel;
    PF_PlayerData::UpdatePlayerData("", "", RecordJson(), std::move(callback), std::move(failed));
}

void QV_PlayerData_Controller::UpdatePlayerDataTutorial(int completedTutorial, SaveCallback callback) {
    if (!isValidPlayerData(PF_PlayerData::PlayerData.tutorial)) return;
    PF_PlayerData::PlayerData.raceCount = PF_PlayerData::RaceCount;
    // The record holds the step after the finished one: completing 3 stores 4. Completing 0 stores
    // 1, which already passes the check for 0.
    PF_PlayerData::PlayerData.tutorial = completedTutorial + 1;
    // In guest mode nothing is sent and the callback does not run; the Preferences copy below is
    // written in both modes.
    if (!PF_PlayerData::isOffLineMode) PF_PlayerData::UpdatePlayerData("", "", RecordJson(), std::move(callback));
    Preferences::SetInt(OfflineController::ToString(OfflineController::OfflineKey::TutorialMain),
                        PF_PlayerData::PlayerData.tutorial);
}

void QV_PlayerData_Controller::UpdatePlayerDataRecord(const XJ_RacingResultData& racingResultData,
                                                      SaveCallback callback) {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    if (!isValidPlayerData(PF_PlayerData::PlayerData.tutorial)) return;
    // Counted only after both checks have passed, so a refused save does not count as a race.
    PF_PlayerData::RaceCount += 1;
    PF_GamePlay::reservePacket.playData = true;
    PF_GamePlay::reservePacket.showBusy = true;
    PF_PlayerData::UpdatePlayerData(&racingResultData, std::move(callback));
}

void QV_PlayerData_Controller::UpdatePlayerDataRecord(const std::string& replayKey, const std::string& replayData,
                                                      SaveCallback callback) {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    if (!isValidPlayerData(PF_PlayerData::PlayerData.tutorial)) return;
    // The counter is copied here, not raised: saving a given recording is not another race.
    PF_PlayerData::PlayerData.raceCount = PF_PlayerData::RaceCount;
    PF_PlayerData::UpdatePlayerData(replayKey, replayData, RecordJson(), std::move(callback));
}
