/*
 * Turns gameplay events into lesson lookups by comparing fixed lesson numbers with the player's
 * stored tutorial step, which it reads but does not write. A lobby entry runs CheckTutorial over
 * several lessons, and a garage entry at step 10 schedules the car grant. The channel delivers
 * events between Init and Close.
 */
#include "racelobby/legacytutorial/TutorialController.h"

#include <cstdlib>

#include "app/core/KelCoroutine.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/trace/Trace.h"

using Types = PF_GamePlay::GameplayEventTypes;

// The array order must follow the enum from 0 to 14; a value outside that range gives an empty
// string. The lesson dialogs pass these names to the reward grant, so a changed spelling changes
// the request.
const char* TutorialController::TypeName(TutorialType type) {
    static const char* names[] = {"Input",     "Drift",       "Boost",     "Sping360",      "NickName",
                                  "FirstRacing", "RivalInfo", "Lootbox",   "LootboxPlay",   "RallyInfo",
                                  "RallySchedule", "CarUpgrade", "OptionGo", "OptionInfo", "TutorialMax"};
    const int i = static_cast<int>(type);
    return i >= 0 && i <= 14 ? names[i] : "";
}

void TutorialController::Init() {
    // A repeated Init must not subscribe the same owner twice.
    if (_subscribed) return;
    SubscribeOwner(this);
    _subscribed = true;
}

void TutorialController::Close() {
    if (!_subscribed) return;
    UnsubscribeOwner(this);
    _subscribed = false;
}

namespace {

// The lesson row of a step; reports the failure (this system ships none).
const data_Tutorial* LessonRow(int step) {
    auto row = DataTable::Instance()->GetTutorial(step);
    if (!row) {
        DRIFT_TRACE(row.Error());
        return nullptr;
    }
    return row.Value();
}

} // namespace

void TutorialController::OnGameplayEventReceived(GameplayEventTypes type, const std::string& text) {
    const int step = PF_PlayerData::PlayerData.tutorial;
    switch (type) {
    case Types::EnterLobby:
        // A lesson is considered only when no other dialog is open.
        if (!KelDialogManager::Instance()->IsEmpty()) break;
        for (TutorialType t : {TutorialType::FirstRacing, TutorialType::RivalInfo, TutorialType::Lootbox,
                               TutorialType::RallyInfo, TutorialType::OptionGo})
            CheckTutorial(t);
        break;
    case Types::EnterGarage:
        if (step != 10) break;
        LessonRow(step + 1);
        // Its result is not read: the garage reload follows the grant either way.
        KelCoroutine::Instance()->WaitTime([] { PF_PlayerData::GrantTutorialCar(); }, GrantCarDelay);
        break;
    case Types::EnterLootBox:
    case Types::EnterRallySchedule:
    case Types::EnterOption:
        // These steps come just before lessons 8, 10 and 13: LootboxPlay, RallySchedule and
        // OptionInfo.
        if (step == 7 || step == 9 || step == 12) LessonRow(step + 1);
        break;
    case Types::TutorialComplete:
        if (!text.empty()) (void)std::atoi(text.c_str());
        break;
    default: break;
    }
}

void TutorialController::CheckTutorial(TutorialType type) {
    const int step = PF_PlayerData::PlayerData.tutorial;
    // With the player at step 4 only FirstRacing (5) passes, so the lobby's loop over five types
    // opens at most one lesson for a given step.
    if (static_cast<int>(type) != step + 1) return;
    const data_Tutorial* row = LessonRow(step + 1);
    if (!row) return;
    KelDialogManager::Instance()->DoShowPopup(row->prefab);
    // The 1 s wait after the open (all but the loot-box lesson) leads to nothing further.
}
