/*
 * Forwards the tap action to the dialog manager, keeping nothing here.
 */
#include "racelobby/popup/TapOverlay.h"

#include "app/dialog/KelDialogManager.h"

void TapOverlay::Open(std::function<void()> action) {
    KelDialogManager::Instance()->DoShow(DialogName, std::move(action), true);
}
