#include "app/player/QV_PlayerData_Controller.h"

#include "app/dialog/KelDialogManager.h"
#include "app/popup/ToastPopup.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/trace/Trace.h"

using namespace drift;

bool QV_PlayerData_Controller::isValidPlayerData(int tutorial) {
    if (tutorial != 0) return true;
    Trace::Warning("progress record not saved: tutorial 0 (cleared or never loaded)");
    const std::string text = Localization::TranslateFormat("Notice/str_NetworkFail", 0);
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"), text, true, nullptr, false, nullptr, false,
                               nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
    return false;
}

void QV_PlayerData_Controller::UpdatePlayerData(std::function<void(const UpdateUserDataResult&)> callback,
                                                std::function<void()> failed) {
    if (!PF_PlayerData::CheckLoginTracker() || !isValidPlayerData(PF_PlayerData::PlayerData.tutorial)) {
        if (failed) failed();
        return;
    }
    PF_PlayerData::PlayerData.raceCount = PF_PlayerData::RaceCount;
    PF_PlayerData::UpdatePlayerData("", "", DumpJson(ToJson(PF_PlayerData::PlayerData)), std::move(callback),
                                    std::move(failed));
}
