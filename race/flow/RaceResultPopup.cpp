/*
 * Turns a finished race's data into one block of text and the player's answer into a restart or an
 * exit. The data has to be set before the dialog shows, because the text is built from the stored
 * copy at that moment. Both answers pass their action to the dialog manager as the callback of the
 * hide request.
 */
#include "race/flow/RaceResultPopup.h"

#include <cstdio>

#include "app/dialog/KelDialogManager.h"
#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/input/Input.h"
#include "race/flow/GamePlayController.h"

using namespace drift;

void RaceResultPopup::OnSet(const std::any& data) {
    // A payload of another type leaves the previous data in place.
    if (const PopupData* d = DataAs<PopupData>(data)) _data = *d;
}

std::string RaceResultPopup::Summary() const {
    // The dash stays when there is no rival recording, while a missing own recording prints as
    // 0.00 s.
    char rival[32] = "-";
    if (_data.rival) std::snprintf(rival, sizeof rival, "%.2f s", KelConstants::GetRecordTime(_data.rival->record));
    const float mine = _data.mine ? KelConstants::GetRecordTime(_data.mine->record) : 0.0f;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s\nYou %.2f s   Rival %s\nLeague points %+d   Experience +%d\nDrift %d m",
                  _data.report.isWinner ? "WIN" : "LOSE", mine, rival, PF_GamePlay::RaceResult_LP_Point,
                  _data.report.gettingExp, _data.distance);
    return buf;
}

void RaceResultPopup::OnShow() {
    if (_text) _text(Summary());
    if (_runExp) _runExp(_data.report);
}

void RaceResultPopup::Update() {
    // Return wins when both keys go down in one frame.
    if (Input::GetKeyDown(KeyCode::Return)) OnClickAgain();
    else if (Input::GetKeyDown(KeyCode::Escape)) OnClickClose();
}

void RaceResultPopup::OnClickAgain() {
    KelDialogManager::Instance()->DoHideMe(DialogName, false, [] {
        GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::RestartRace);
    });
}

void RaceResultPopup::OnClickClose() {
    // Copied so the callback doesn't read this dialog's fields later.
    auto close = _data.closeAction;
    KelDialogManager::Instance()->DoHideMe(DialogName, false, [close] {
        if (close) close();
    });
}
