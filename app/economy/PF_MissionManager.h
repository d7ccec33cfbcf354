#pragma once
#include <functional>
#include <vector>

#include "backend/data/QV_MissionData.h"
#include "app/player/RewardDataList.h"
#include "backend/data/data_GameData.h"

// The daily missions between the progress record and the missions dialog. A visit opens with
// Init (a snapshot for the audit event and a sorted working copy); claims change only the
// working copy and collect rewards; the close of the dialog commits: the working copy written
// back, the audit event, the save, then the grants. Main thread only.
class PF_MissionManager {
public:
    struct JobInfo {
        std::vector<QV_MissionData> prevMissionData;   // the record's list when the visit opened
        RewardDataList rewardDataList;                 // claimed during the visit

        // A fresh snapshot of the record's list and an empty accumulator.
        void Clear();
        void AddRewardVc(const std::string& vcKey, int amount) { rewardDataList.AddCurrency(vcKey, amount); }
        void AddRewardCar(const std::string& carId, int quantityId) { rewardDataList.AddCarQuantityId(carId, quantityId); }
        std::vector<QV_VCJobItem>& GetRewardVcList() { return rewardDataList.GetRewardVcList(); }
        std::vector<QV_Car>& GetRewardCarList() { return rewardDataList.GetRewardCarList(); }
        int GetRewardCount() const { return rewardDataList.Count(); }
        bool CheckRewardItem() const { return rewardDataList.CheckRewardList(); }
    };

    // Opens a visit: the last visit's claims are dropped; the working copy is the record's
    // list sorted by its display key, highest first.
    void Init();
    // Claims one mission (nothing without its table row), then shows the pending rewards.
    void DoRecevie(int id);
    // Claims every claimable mission in table order; at the first failed claim it stops and
    // shows nothing; otherwise shows the pending rewards.
    void DoAllReceive();
    // Whether some mission can be claimed now (false when the login guard refuses).
    bool CheckAllReceive();

    // True when the row is not claimable (nothing to do), else the claim's result.
    bool CheckMission(const data_MissionInfo& row);
    // Mission 1 counts the other received missions of the working copy; the rest their value.
    bool CheckClearMission(const data_MissionInfo& row, const QV_MissionData* entry) const;
    QV_MissionData* FindMissionData(int missionId);
    bool DoClaim(const data_MissionInfo& row);

    // The commit when the dialog closed: only with pending grants and a passing guard.
    void UpdateData();
    // EnterNetworkBusy, copy back, Change_Mission, save; on success the callback, the grants,
    // the HUD refresh and LeaveNetworkBusy. A failed or refused save restores the record's
    // list from the snapshot, grants nothing and leaves the busy state.
    void UpdateDataMission(std::function<void()> callback);
    // The race report's immediate claim on a live record entry: the reward, or 0 (an entry
    // already received stays so and answers 0).
    int UpdateDataimmediately(QV_MissionData& entry, bool write);

    RewardDataList& GetRewardDataList() { return _jobInfo.rewardDataList; }
    const std::vector<QV_MissionData>& missionDataList() const { return _missionDataList; }
    JobInfo& jobInfo() { return _jobInfo; }

private:
    void Reset();

    JobInfo _jobInfo;
    std::vector<QV_MissionData> _missionDataList;
};
