/*
 * Spends a ticket for another ranked race: the count is checked first, and the answer to the spend
 * arrives in a callback that ends the busy state and then either starts the race or frees the
 * button.
 */
#include "racehud/RaceAgain.h"

#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/store/TicketController.h"
#include "platform/l10n/Localization.h"

void RaceAgainRanked(drift::Ref<drift::Button> button, const std::function<void()>& ticketEffect,
                     std::function<void()> go) {
    using Types = PF_GamePlay::GameplayEventTypes;
    if (TicketController::GetCurTicketCount() <= 0) {
        KelDialogManager::Instance()->DoShow("TicketShopPopup", {}, true);
        KelDialogManager::Instance()->DoShowPopup(InstanceToastPopup::DialogName,
                                                  drift::Localization::Translate("Notice/str_OutOfTicket"));
        if (drift::Button* b = button.Get()) b->SetInteractable(true);
        return;
    }
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy);
    ticketEffect();
    // The callback owns its copies of button and go, since it can run after this function has
    // returned.
    TicketController::UseTicket([button, go = std::move(go)](bool ok) {
        OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy);
        if (ok) go();
        else if (drift::Button* b = button.Get()) b->SetInteractable(true);
    });
}
