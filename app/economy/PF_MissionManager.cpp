/*
 * Books mission claims in a working copy and a reward list, then moves both to the player in one
 * commit. CheckClearMission decides what is claimable, for the claims as well as for
 * CheckAllReceive, and DoClaim does the booking. UpdateData starts the commit, where the grants
 * wait for a successful save. UpdateDataimmediately stands apart: it works on an entry owned by
 * the caller and returns the amount without adding it to the job record.
 */
#include "app/economy/PF_MissionManager.h"

#include <algorithm>

#include "app/controller/GameController.h"
#include "app/economy/XJ_Events.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"

using Events = PF_GamePlay::GameplayEventTypes;

namespace {
// Mission 1 is left out so that it cannot count towards its own condition: with missions 1, 2, 3
// and 5 in the list and 2 and 5 received, the result is 2.
int ReceivedOthers(const std::vector<QV_MissionData>& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const QV_MissionData& m) {
        return m.id != 1 && m.receivedMission != 0;
    }));
}
} // namespace

void PF_MissionManager::JobInfo::Clear() {
    prevMissionData = PF_PlayerData::PlayerData.DeepCopyMissionData();
    rewardDataList.Clear();
}

void PF_MissionManager::Reset() {
    _jobInfo.Clear();
    _missionDataList.clear();
}

void PF_MissionManager::Init() {
    Reset();
    _missionDataList = PF_PlayerData::PlayerData.DeepCopyMissionData();
    // The stable sort keeps missions with equal keys in the record's order.
    std::stable_sort(_missionDataList.begin(), _missionDataList.end(),
                     [](const QV_MissionData& a, const QV_MissionData& b) { return a.Prepriority() > b.Prepriority(); });
}

// Points into the working copy, so a claim can write through it; Init and Reset invalidate it.
QV_MissionData* PF_MissionManager::FindMissionData(int missionId) {
    for (auto& mission : _missionDataList)
        if (mission.id == missionId) return &mission;
    return nullptr;
}

bool PF_MissionManager::CheckClearMission(const data_MissionInfo& row, const QV_MissionData* entry) const {
    // A row without an entry is simply not claimable, which also lets DoClaim use its entry
    // pointer after this check.
    if (!entry || entry->receivedMission != 0) return false;
    if (row.id == 1) return ReceivedOthers(_missionDataList) >= row.qualify;
    return entry->value >= row.qualify;
}

bool PF_MissionManager::DoClaim(const data_MissionInfo& row) {
    if (!PF_PlayerData::CheckLoginTracker()) return false;
    QV_MissionData* entry = FindMissionData(row.id);
    if (!CheckClearMission(row, entry)) return false;
    // Everything that can refuse the claim comes before the entry is marked, so a refused claim
    // adds no reward and the mission stays claimable.
    const data_ItemType* itemType = data_ItemType::Find(static_cast<data_ItemType::Type>(row.rewardType));
    if (!itemType) return false;
    if (itemType->type == data_ItemType::Type::Car) {
        // The car of today's rally track, from its title-data row.
        const data_TrackInfo* rally = GameController::Instance()->GetTrackInfo();
        if (!rally) return false;
        const UB_TrackInfo* track = nullptr;
        // The loop runs to the end, but the test on track keeps the first row with the rally's id.
        for (const auto& info : PF_GameData::TrackInfoList)
            if (info.id == rally->id && !track) track = &info;
        if (!track) return false;
        _jobInfo.AddRewardCar(track->qCar, row.reward);
    } else {
        _jobInfo.AddRewardVc(itemType->vcKey, row.reward);
    }
    // Marks the working copy only, yet counts at once towards mission 1.
    entry->receivedMission = 1;
    entry->lastReward = GameController::Instance()->RallyNumber();
    return true;
}

bool PF_MissionManager::CheckMission(const data_MissionInfo& row) {
    // A row that is not claimable answers true so that DoAllReceive goes on to the next row
    // instead of stopping.
    if (!CheckClearMission(row, FindMissionData(row.id))) return true;
    return DoClaim(row);
}

void PF_MissionManager::DoRecevie(int id) {
    const data_MissionInfo* row = data_MissionInfo::FindById(id);
    if (!row) return;
    // The result is not used: ShowReward is called even when nothing was claimed.
    CheckMission(*row);
    PF_PlayerData::ShowReward();
}

void PF_MissionManager::DoAllReceive() {
    // Mission 1 is judged by the claims made so far, so its place in the table matters: with
    // qualify 3 and two others received, it can be claimed here only if another row before it is
    // claimed first. When a failed claim stops the loop, the earlier claims stay booked and
    // UpdateData can still commit them.
    for (const data_MissionInfo& row : data_GameData::Loaded().missionInfoList)
        if (!CheckMission(row)) return;
    PF_PlayerData::ShowReward();
}

bool PF_MissionManager::CheckAllReceive() {
    if (!PF_PlayerData::CheckLoginTracker()) return false;
    for (const data_MissionInfo& row : data_GameData::Loaded().missionInfoList)
        if (CheckClearMission(row, FindMissionData(row.id))) return true;
    return false;
}

void PF_MissionManager::UpdateData() {
    if (!_jobInfo.CheckRewardItem() || !PF_PlayerData::CheckLoginTracker()) return;
    UpdateDataMission(nullptr);
}

void PF_MissionManager::UpdateDataMission(std::function<void()> callback) {
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy, "");
    // Entries are rebuilt from these four fields, so a field added to QV_MissionData has to be
    // added here too or it is lost at the commit. The record also takes over the sorted order of
    // the working copy.
    std::vector<QV_MissionData> copy;
    for (const QV_MissionData& mission : _missionDataList)
        copy.push_back(QV_MissionData{mission.id, mission.value, mission.lastReward, mission.receivedMission});
    PF_PlayerData::PlayerData.missionList = copy;
    GameController::Instance()->bkEvents().ChangeMission(_jobInfo);
    PF_PlayerData::UpdateMissionData(
        [this, callback](const drift::UpdateUserDataResult&) {
            if (callback) callback();
            // The reward lists are read only once the save has answered, so no new visit may clear
            // the job record before that.
            PF_GamePlay::AddVirtualCurrency(_jobInfo.GetRewardVcList(), _jobInfo.GetRewardCarList(), [] {
                if (HudFlow* hud = HudFlow::Current()) {
                    hud->UpdateVirtualCurrency(true);
                    hud->InitFakeCurrency();
                }
                OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
            });
        },
        [this] {
            // Not saved: the record goes back to the visit's snapshot, nothing is granted.
            PF_PlayerData::PlayerData.missionList = _jobInfo.prevMissionData;
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy, "");
        });
}

// With write false this only asks: a value of 4 against qualify 3 and reward 50 returns 50 and
// leaves the entry unmarked.
int PF_MissionManager::UpdateDataimmediately(QV_MissionData& entry, bool write) {
    // An entry already received stays received and gives nothing.
    if (entry.receivedMission != 0) return 0;
    // For mission 1 the count comes from the working copy, not from the list that the caller's
    // entry belongs to.
    const int progress = entry.id == 1 ? ReceivedOthers(_missionDataList) : entry.value;
    const data_MissionInfo* row = data_MissionInfo::FindById(entry.id);
    if (!row || progress < row->qualify) return 0;
    if (write) {
        entry.receivedMission = 1;
        entry.lastReward = GameController::Instance()->RallyNumber();
    }
    return row->reward;
}
