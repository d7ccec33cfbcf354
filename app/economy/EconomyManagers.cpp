// The facade's economy managers and visit logs, one of each for the process.
#include "app/economy/PF_BattlePassManager.h"
#include "app/economy/PF_MailManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/reset/ProcessReset.h"

PF_MissionManager PF_PlayerData::missionManager;
PF_MailManager PF_PlayerData::mailManager;
PF_BattlePassManager PF_PlayerData::battlePassManager;
PF_GarageManager PF_PlayerData::garageManager;
PF_LootBoxManager PF_PlayerData::lootBoxManager;
PF_ShopManager PF_PlayerData::shopManager;
PF_AttendManager PF_PlayerData::attendManager;

namespace {
// The reward lists the reward dialog gathers, in order: mail, missions, battle pass.
void RegisterRewardSources() {
    PF_PlayerData::rewardSources = {
        {[] { return &PF_PlayerData::mailManager.GetRewardDataList(); }, false},
        {[] { return &PF_PlayerData::missionManager.GetRewardDataList(); }, false},
        {[] { return &PF_PlayerData::battlePassManager.GetRewardDataList(); }, true},
    };
}

void ResetManagers() {
    PF_PlayerData::missionManager = PF_MissionManager{};
    PF_PlayerData::mailManager = PF_MailManager{};
    PF_PlayerData::battlePassManager = PF_BattlePassManager{};
    PF_PlayerData::garageManager = PF_GarageManager{};
    PF_PlayerData::lootBoxManager = PF_LootBoxManager{};
    PF_PlayerData::shopManager = PF_ShopManager{};
    PF_PlayerData::attendManager = PF_AttendManager{};
}
[[maybe_unused]] const bool registered = drift::ProcessReset::Add(drift::ResetOrder::Services, &ResetManagers);
// At start and again after every process reset (after the facade's own reset).
[[maybe_unused]] const bool sourcesRegistered =
    (RegisterRewardSources(), drift::ProcessReset::Add(drift::ResetOrder::Listeners, &RegisterRewardSources));
} // namespace
