/*
 * Runs a car creation or evolution as two strands side by side: the backend request and a timed
 * effect coroutine. They meet in two flags, which the reply writes and the coroutine polls, so the
 * effects wait for whichever takes longer, the minimum time or the server. Other parts of the
 * garage and the loading cover are driven only by channel events.
 */
#include "garage/evolution/EvolutionController.h"

#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/SceneFlow.h"
#include "app/popup/ToastPopup.h"
#include "app/store/EvolutionPopup.h"
#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

void EvolutionController::StartEvolution(const std::string& carId, std::function<void()> callback) {
    // Both flags are set before the coroutine starts, since it reads them to decide when to finish
    // and which ending to play.
    _isWorking = true;
    _succeeded = true;
    const int rarity = EvolutionPopup::GetCarRarity(carId);
    const int parts = EvolutionPopup::GetRequireCount(carId);
    const int price = EvolutionPopup::GetRequirePrice(carId);
    GarageChannel::RaiseGameplayEvent(Types::GarageStartRotateCar, KelConstants::GARAGE_EVENT_NO_ARG);
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy, "");
    StartRoutine(IEUpgradeWorkingEffect());
    // The reply can come after this component is gone. Only the flags need it; the rest of the
    // handler works on captured values.
    Ref<EvolutionController> self(this);
    PF_PlayerData::EvolutionCar(carId, rarity, [self, carId, parts, price, callback](bool ok) {
        if (self) {
            self->_isWorking = false;
            self->_succeeded = ok;
        }
        if (ok) {
            if (callback) callback();
            PF_PlayerData::garageManager.UpdateEvolutionCar(carId, parts, price);
            return;
        }
        // The coroutine drops the cover only after its 1.5 s, and a failure may arrive sooner, so
        // it is dropped here before the box opens.
        OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy, "");
        ToastPopup::PopupData data(Localization::Translate("Notice/str_Sorry"),
                                   Localization::Translate("Notice/str_NetworkOrServerFail"), true, nullptr, false, nullptr,
                                   false, nullptr);
        KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true, nullptr, [](KelDialog*) {
            if (SceneFlow* flow = SceneFlow::Current()) flow->RequestSceneChange("ScMainLobby", 0);
        });
    });
}

void EvolutionController::StarttutorialEvolution(std::function<void()> callback) {
    // With no reply to wait for, the coroutine goes straight from its delay to the success ending.
    _isWorking = false;
    _succeeded = true;
    GarageChannel::RaiseGameplayEvent(Types::GarageStartRotateCar, KelConstants::GARAGE_EVENT_NO_ARG);
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy, "");
    StartRoutine(IEUpgradeWorkingEffect());
    if (callback) callback();
}

Routine EvolutionController::IEUpgradeWorkingEffect() {
    // A reply after 0.4 s still waits until 1.5 s for its ending; one after 3 s finds the cover
    // already gone, and the stop event follows within two frames or so.
    co_await Seconds(1.5);
    OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy, "");
    while (_isWorking) co_await Frames(2);
    if (!_succeeded) {
        GarageChannel::RaiseGameplayEvent(Types::GarageStopRotateCar, "Fail");
    } else {
        GarageChannel::RaiseGameplayEvent(Types::GarageStopRotateCar, KelConstants::GARAGE_EVENT_SUCCESS);
        GarageChannel::RaiseGameplayEvent(Types::GarageUpgradeCar, KelConstants::GARAGE_EVENT_SUCCESS);
    }
    OverlayChannel::RaiseGameplayEvent(Types::RefreshAccountInfo, "Immediately");
}
