#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "backend/data/QV_MailBox.h"
#include "backend/data/QV_PlayerData.h"
#include "platform/core/Core.h"

struct QV_O_CarItem;

// The notice badges' rules, plain functions over the data store (evaluated only when a badge's
// owner is asked to update, never per frame), and the one way a badge shows: the "NoticeIcon"
// of the "CommonUI" pool under the badge's root while its rule holds.
namespace HudBadges {
// Mission: walking the list in order, the first unclaimed mission whose value reached its row's
// `qualify` shows it; a mission without a row ends the walk with no answer (the badge stays).
std::optional<bool> Mission(const std::vector<QV_MissionData>& missions);
// Shop: the "FC" or "FG" balance is not 0.
bool Shop();
// Garage: some owned car's parts reach the car's smallest part requirement.
bool Garage();
// Race lobby: today's league-tier reward is unclaimed; no answer in offline guest mode.
std::optional<bool> RaceLobby(const QV_AttendationData& attendance, int dayOfYear);
// Time reward: the current hourly slot is unclaimed.
bool TimeReward();
// Mail: some mail's date + 7 days is strictly later than `serverTime`.
bool Mail(const std::vector<QV_Mail>& mails, std::int64_t serverTime);
// Attendance event: shown unless the new-player week and the monthly day are settled and no
// level-up reward up to min(level, rows) is open; no answer in offline guest mode.
std::optional<bool> LobbyEvent(const QV_AttendationData& attendance, int dayOfYear, int level, int levelUpRows);
// A battle pass (0 league points, 1 wins) has a reachable unclaimed rung.
bool BattlePass(int type);

constexpr std::int64_t MailLifeTicks = 6'048'000'000'000LL; // 7 days of 100 ns
constexpr int FULL_ATTENDATION_7 = 7;

// Spawns "NoticeIcon" under `root` when `on` and none is shown; returns a shown one when not.
// Without the "CommonUI" pool nothing changes.
void Apply(drift::Ref<drift::GameObject>& badge, drift::Transform* root, bool on);
// The same for a rule that may give no answer (then nothing changes).
inline void Apply(drift::Ref<drift::GameObject>& badge, drift::Transform* root, std::optional<bool> on) {
    if (on) Apply(badge, root, *on);
}
} // namespace HudBadges
