// The application controller's lobby actions, as far as the race starts and the back key need
// them until the lobby's own land: the race-time refusal, the ticket shop and the exit question.
#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"

using namespace drift;

bool GameController::RaceTimeRefused() {
    if (!PF_GamePlay::isRaceTime) return false;
    KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName, Localization::Translate("Notice/str_RaceTime"),
                                         true);
    return true;
}

void GameController::OnClickTicketShop() {
    if (TutorialControllerEx::TutorialDone() && PF_PlayerData::isOffLineMode) {
        KelDialogManager::Instance()->DoShow("NetWorkErrorToastPopup", {}, true);
        return;
    }
    if (RaceTimeRefused()) return;
    if (KelDialogManager::Instance()->CanOpenPopUp("TicketShopPopup"))
        KelDialogManager::Instance()->DoShow("TicketShopPopup", {}, true);
}

void GameController::OnClickESC() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (PF_GamePlay::isRaceTime || PF_GamePlay::isLoadingInprogress) return;
    KelDialogManager& dialogs = *KelDialogManager::Instance();
    if (!dialogs.StackPopUp().empty() && dialogs.StackPopUp().back() == ToastPopup::DialogName) {
        dialogs.CloseTopDialog();
        return;
    }
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"), Localization::Translate("Notice/str_Exit"),
                               true, [] { Device::Quit(); }, true, nullptr, false, nullptr);
    dialogs.DoShow(ToastPopup::DialogName, data, true);
}
