/*
 * Runs one battle-pass visit: claims are booked in a working copy of the pass data and in a job
 * record, and reach the player record only at the commit. Init has to run first, since DoClaim
 * looks up the month's pass and the tier bits in state that Init fills. DoClaim checks a tier,
 * sets its bit and queues the reward; UpdateData then writes the copy back, raises the event,
 * saves and grants. The save callbacks read jobInfo when they run, so it has to stay untouched
 * until the save has answered.
 */
#include "app/economy/PF_BattlePassManager.h"

#include "app/controller/GameController.h"
#include "app/economy/XJ_Events.h"
#include "app/overlay/GameplayChannels.h"
#include "app/store/PF_CloudScript.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"

using Events = PF_GamePlay::GameplayEventTypes;
using PassType = GameEnums::BattlePassType;

void PF_BattlePassManager::JobInfo::Reset() {
    // The commit's failure branch puts this value back, so it has to be taken before anything
    // changes the record's pass data.
    prevBattlePassData = PF_PlayerData::PlayerData.battlePassData.Clone();
    receiveBattlePass.clear();
    rewardDataList.Clear();
}

const PF_BattlePassManager::JobItem* PF_BattlePassManager::JobInfo::Find(bool isGold, int index,
                                                                         const std::string& productId) const {
    for (const JobItem& item : receiveBattlePass)
        if (item.isGold == isGold && item.index == index && item.productId == productId) return &item;
    return nullptr;
}

void PF_BattlePassManager::Reset() {
    // With this list empty GetBattlePassData finds nothing, so DoClaim refuses every tier until
    // Init fills it again.
    _curBattlePassDataList.clear();
    jobInfo.Reset();
    _battlePassData.Clear();
}

void PF_BattlePassManager::Init() {
    // Comes before ResetBattlePassData below, so a failed commit brings back the pass data from
    // before the monthly reset.
    Reset();
    needUpdate = false;
    const int month = GameController::ServerDateTime().month;
    const data_BattlePassData* league = data_BattlePassData::Find(PassType::LeaguePoint, month);
    const data_BattlePassData* win = data_BattlePassData::Find(PassType::WinPoint, month);
    // Both passes are needed: if the month lacks one, the list stays empty and no tier can be
    // claimed.
    if (!league || !win) return;
    _curBattlePassDataList = {*league, *win};
    // A monthly reset counts as a change by itself, so it is committed even when the player claims
    // nothing.
    if (PF_PlayerData::PlayerData.ResetBattlePassData({league, win})) needUpdate = true;
    _battlePassData = PF_PlayerData::PlayerData.battlePassData.Clone();
}

const data_BattlePassData* PF_BattlePassManager::GetBattlePassData(int type) const {
    for (const auto& def : _curBattlePassDataList)
        if (static_cast<int>(def.type) == type) return &def;
    return nullptr;
}

bool PF_BattlePassManager::DoClaim(bool isGold, int index, int monthIndex, int type) {
    const int point = GetPoint(type);
    if (!PF_PlayerData::CheckLoginTracker()) return false;
    const data_BattlePassData* def = GetBattlePassData(type);
    if (!def) return false;
    const std::string productId = def->productId;
    if (jobInfo.Find(isGold, index, productId)) return false;
    // The masks hold 32 tiers: bit i is tier i.
    if (index < 0 || index > 31) return false;
    const data_BattlePassInfo* tier = data_BattlePassInfo::Find(index, monthIndex, static_cast<PassType>(type));
    if (!tier || point < tier->condition) return false;
    BattlePassReceiveRewardData* entry = _battlePassData.Find(productId);
    if (!entry) return false;
    // A reference into the working copy: setting the bit below marks the tier without touching the
    // player record.
    int& mask = isGold ? entry->rewardGold : entry->rewardFree;
    // Unsigned, because tier 31 would reach the sign bit of an int. Tier 3 gives bit 8, so a mask
    // of 5 (tiers 0 and 2) becomes 13.
    const auto bit = static_cast<std::uint32_t>(1) << index;
    if ((static_cast<std::uint32_t>(mask) & bit) != 0) return false;
    mask = static_cast<int>(static_cast<std::uint32_t>(mask) | bit);

    JobItem item;
    item.index = index;
    item.productId = productId;
    item.isGold = isGold;
    item.rewardType = isGold ? tier->rewardGold : tier->rewardFree;
    item.carId = isGold ? tier->rewardSubIdGold : tier->rewardSubIdFree;
    item.rewardAmount = isGold ? tier->rewardGoldAmount : tier->rewardFreeAmount;
    jobInfo.receiveBattlePass.push_back(item);
    if (item.rewardType == data_ItemType::Type::Car) {
        jobInfo.rewardDataList.AddCarQuantityId(item.carId, item.rewardAmount);
    } else if (const data_ItemType* itemType = data_ItemType::Find(item.rewardType)) {
        jobInfo.rewardDataList.AddCurrency(itemType->vcKey, item.rewardAmount);
    }
    PF_PlayerData::ShowReward();
    needUpdate = true;
    return true;
}

// The callback runs only after a successful save; a refused guard or a failed save drops it.
void PF_BattlePassManager::UpdateData(std::function<void()> callback) {
    if (!PF_PlayerData::CheckLoginTracker()) {
        Reset();
        return;
    }
    UpdateDataBattlePass(std::move(callback));
}

void PF_BattlePassManager::UpdateDataBattlePass(std::function<void()> callback) {
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy, "");
    // Has to precede the save, which is handed only callbacks and no pass data.
    PF_PlayerData::PlayerData.battlePassData.DeepCopy(_battlePassData);
    GameController::Instance()->bkEvents().ChangeBattlePass(jobInfo);
    PF_CloudScript::UpdatePlayerData(
        [this, callback](bool) {
            if (callback) callback();
            PF_CloudScript::AddReward(jobInfo.rewardDataList);
        },
        [this] {
            // Not saved: the record's pass data goes back to the visit's snapshot, nothing is granted.
            PF_PlayerData::PlayerData.battlePassData = jobInfo.prevBattlePassData;
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
        });
}
