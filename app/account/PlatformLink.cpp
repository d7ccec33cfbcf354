/*
 * Hands out the reward for linking a platform account, using a stored marker to tell whether that
 * already happened. The marker is saved first, and the save's callback fills one shared list and
 * opens the reward dialog.
 */
#include "app/account/PlatformLink.h"

#include "app/data/DataTable.h"
#include "app/player/RewardDataList.h"
#include "app/store/PF_CloudScript.h"
#include "backend/player/PF_PlayerData.h"

bool PlatformLink::HasMarker() { return PF_PlayerData::PlayerData.FindStoredDataById(FLATFORM_EVENT) != nullptr; }

void PlatformLink::GiveLinkReward() {
    if (HasMarker()) return;
    PF_CloudScript::AddStordData(FLATFORM_EVENT, MARKER_DAYS, &PlatformLink::SuccessPlatformEvent);
}

void PlatformLink::SuccessPlatformEvent(bool saved) {
    if (!saved) return;
    RewardDataList& list = RewardList();
    // Clears what an earlier call left in the static list.
    list = RewardDataList{};
    list.AddCarQuantityId(DataTable::Instance()->constData().platformEvent, REWARD_QUANTITY_ID);
    PF_PlayerData::ShowRewardOnce(list, true, false, true, false);
}

RewardDataList& PlatformLink::RewardList() {
    static RewardDataList list;
    return list;
}
