/*
 * Answers whether each notice badge should show, from player data and the data tables, and spawns
 * or despawns the icon to match. The rules change nothing themselves; Apply is the one place that
 * touches the pool. A rule that returns nullopt cannot decide, which differs from false: the badge
 * then stays as it is, where false removes it.
 */
#include "lobby/hud/HudBadges.h"

#include "app/controller/GameController.h"
#include "app/util/KelConstants.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/UpgradePartsPopup.h"
#include "platform/pool/Pools.h"

using namespace drift;

namespace HudBadges {

std::optional<bool> Mission(const std::vector<QV_MissionData>& missions) {
    for (const QV_MissionData& mission : missions) {
        // Claimed missions are skipped before the row lookup, so a missing row matters only for an
        // unclaimed one.
        if (mission.receivedMission != 0) continue;
        const data_MissionInfo* row = data_MissionInfo::FindById(mission.id);
        if (!row) return std::nullopt;
        if (mission.value >= row->qualify) return true;
    }
    return false;
}

bool Shop() { return PF_PlayerData::GetMoney("FC") != 0 || PF_PlayerData::GetMoney("FG") != 0; }

bool Garage() {
    for (const QV_O_CarItem& car : PF_PlayerData::carList)
        if (car.partsCount >= UpgradePartsPopup::MinRequireCount(car.carId)) return true;
    return false;
}

std::optional<bool> RaceLobby(const QV_AttendationData& attendance, int dayOfYear) {
    if (PF_PlayerData::isOffLineMode) return std::nullopt;
    return attendance.lastTierAttendDay != dayOfYear;
}

// A negative result means no slot is ready; 0 already counts as one.
bool TimeReward() { return GameController::Instance()->CheckTimeReward() >= 0; }

bool Mail(const std::vector<QV_Mail>& mails, std::int64_t serverTime) {
    for (const QV_Mail& mail : mails)
        if (mail.date + MailLifeTicks > serverTime) return true;
    return false;
}

std::optional<bool> LobbyEvent(const QV_AttendationData& attendance, int dayOfYear, int level, int levelUpRows) {
    if (PF_PlayerData::isOffLineMode) return std::nullopt;
    // The week is settled when all 7 days are taken or today's is, so a player on day 3 who has
    // claimed today sees no badge for it.
    const bool week = attendance.subAttendCount == FULL_ATTENDATION_7 || attendance.lastsubAttendDay == dayOfYear;
    const bool month = attendance.lastMainAttendDay == dayOfYear;
    const int n = std::min(level, levelUpRows);
    bool levelOpen = false;
    // Bit i set means the reward of level i + 1 is taken: at level 3 with mask 0b011, bit 2 is
    // clear and a reward is open. The limit of 31 keeps the shift below the sign bit.
    for (int i = 0; i < n && i < 31; ++i)
        if ((attendance.LevelUpAttend & (1 << i)) == 0) levelOpen = true;
    return !(week && month && !levelOpen);
}

bool BattlePass(int type) {
    return PF_PlayerData::PlayerData.CheckNoticeBattlePass(type, PF_PlayerData::PlayerData.battlePassData);
}

void Apply(Ref<GameObject>& badge, Transform* root, bool on) {
    if (!Pools::PoolExists("CommonUI")) return;
    if (on) {
        // A badge already shown is left alone, so repeated updates never stack icons.
        if (!badge && root) badge = Pools::Spawn("CommonUI", "NoticeIcon", root);
    } else if (GameObject* shown = badge.Get()) {
        Pools::Despawn(shown);
        badge.Reset();
    }
}

} // namespace HudBadges
