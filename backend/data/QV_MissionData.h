#pragma once

#include "platform/json/JsonRecord.h"

// A daily mission's progress (entries of the progress record's missionList),
// and the mission kinds, which index the race's per-race counters.
struct QV_MissionData {
    enum class MissionType {
        None = 0,
        CarCollect = 1,
        SuperBoost = 2,
        Drift = 3,
        PerfectDrift = 4,
        Boost = 5,
        DynamicDrift = 6,
        RaceFinish = 7,
        InstanceBoost = 8,
        BoostDrift = 9,
        RaceWin = 10,
    };
    static constexpr int MissionTypeCount = 11;

    int id = 0;               // a data_MissionInfo row; 1 is the all-missions mission
    int value = 0;            // progress towards the target
    int lastReward = 0;       // rally day of the last claim
    int receivedMission = 0;  // 1 once claimed today

    QV_MissionData Clone() const { return *this; }
    // The display sort key, highest first: 10000 for the all-missions mission;
    // the id when claimed; id + 1000 when claimable (value at the target); else id + 100.
    int Prepriority() const;
};
DRIFT_RECORD(QV_MissionData, id, value, lastReward, receivedMission)
