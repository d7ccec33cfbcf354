#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/data/QV_PlayerData.h"
#include "app/player/RewardDataList.h"
#include "backend/data/data_GameData.h"

// The monthly battle pass between the progress record and the battle-pass dialog. Init takes
// a snapshot, finds this month's two passes, runs the monthly reset and copies the record's
// pass data; tier claims set bits of the working copy's masks and collect rewards; the close
// of the dialog commits when needUpdate is set: copy back, audit event, busy save, grants.
class PF_BattlePassManager {
public:
    struct JobItem {
        int index = 0;
        std::string productId;
        bool isGold = false;
        data_ItemType::Type rewardType = data_ItemType::Type::None;
        std::string carId;
        int rewardAmount = 0;
    };

    struct JobInfo {
        QV_BattlePassData prevBattlePassData;   // the record's pass data at opening, before the reset
        RewardDataList rewardDataList;
        std::vector<JobItem> receiveBattlePass; // claimed tiers, in claim order

        void Reset();
        const JobItem* Find(bool isGold, int index, const std::string& productId) const;
    };

    void Init();
    // Claims tier `index` of one track of the pass `type` from the month table `monthIndex`.
    bool DoClaim(bool isGold, int index, int monthIndex, int type);
    int GetPoint(int type) const { return _battlePassData.GetPoint(type); }
    const data_BattlePassData* GetBattlePassData(int type) const;

    // The commit (the lobby action calls it only with needUpdate set): a refused guard resets
    // the manager and saves nothing; a failed save restores the record's pass data from the
    // snapshot and grants nothing.
    void UpdateData(std::function<void()> callback);
    void Reset();

    RewardDataList& GetRewardDataList() { return jobInfo.rewardDataList; }
    const QV_BattlePassData& battlePassData() const { return _battlePassData; }

    JobInfo jobInfo;
    bool needUpdate = false;

private:
    void UpdateDataBattlePass(std::function<void()> callback);

    QV_BattlePassData _battlePassData;
    std::vector<data_BattlePassData> _curBattlePassDataList;   // league point first, then win point
};
