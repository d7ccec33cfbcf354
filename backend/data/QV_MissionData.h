#pragma once
#include "platform/json/JsonRecord.h"

// A daily mission's progress: the mission, its progress value, the rally
// number of the last claim and whether it was claimed. The mission kinds
// index the race's per-race counters.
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

    int id = 0;
    int value = 0;
    int lastReward = 0;
    int receivedMission = 0;
};
DRIFT_RECORD(QV_MissionData, id, value, lastReward, receivedMission)
