/*
 * Fills in the lobby's side buttons and the mailbox. A button is spawned from its named item under
 * a parent, its badge is worked out by HudBadges and switched through Apply, and a click is handed
 * to GameController. The badge is worked out anew on each UpdateNotice or SetMailBoxNotice call,
 * so it shows the data as of the last call.
 */
#include "lobby/hud/LobbySideButtons.h"

#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/util/KelConstants.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "lobby/hud/HudBadges.h"
#include "lobby/hud/MailBox.h"

using namespace drift;

namespace {
// Gives null both when nothing could be spawned and when the spawned object has no T, so callers
// must check.
template <class T>
T* Spawn(const char* item, Transform* parent) {
    GameObject* go = SideButton::SpawnInto(item, parent, true);
    return go ? go->GetComponent<T>() : nullptr;
}
} // namespace

LobbyEventButton* LobbyEventButton::DoSpawn(Transform* parent) {
    return Spawn<LobbyEventButton>("HudButton_LobbyEvent", parent);
}

void LobbyEventButton::UpdateNotice() {
    const QV_PlayerData& player = PF_PlayerData::PlayerData;
    HudBadges::Apply(_tNotice, _tNoticeRoot,
                     HudBadges::LobbyEvent(player.attendationData, ServerClock::ServerDateTime().dayOfYear,
                                           KelConstants::GetLevel(static_cast<float>(player.exp)),
                                           data_AttendationInfo::GetEventCount(data_AttendationInfo::Type::LevelUp)));
}

void LobbyEventButton::OnClickGoLobyEvent() { GameController::Instance()->OnClickLobbyEvent(); }

void BattlePassButton::UpdateNotice() { HudBadges::Apply(_tNotice, _tNoticeRoot, HudBadges::BattlePass(PassType())); }

// The cast takes PassType's 0 or 1 as it stands, so those numbers must match
// GameEnums::BattlePassType.
void BattlePassButton::OnClickBattlePass() {
    GameController::Instance()->OnClickBattlePass(static_cast<GameEnums::BattlePassType>(PassType()));
}

BattlePassLPButton* BattlePassLPButton::DoSpawn(Transform* parent) {
    return Spawn<BattlePassLPButton>("HudButton_LobbyBattlePassLP", parent);
}
BattlePassWPButton* BattlePassWPButton::DoSpawn(Transform* parent) {
    return Spawn<BattlePassWPButton>("HudButton_LobbyBattlePassWP", parent);
}

// ---- MailBox ----

void MailBox::SetMailBoxNotice() {
    // Judged at server time, so a list holding only expired mail counts as empty too.
    const bool live = HudBadges::Mail(PF_PlayerData::MailBox.mailList, ServerClock::ServerTime());
    _emptyMail = !live;
    HudBadges::Apply(_tNotice, _tNoticeRoot, live);
}

void MailBox::OnClickMailBox() { GameController::Instance()->OnClickMailBox(); }
