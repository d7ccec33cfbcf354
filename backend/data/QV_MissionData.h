#pragma once

// A daily mission's progress. So far only the mission kinds, which index the
// race's per-race counters.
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
};
