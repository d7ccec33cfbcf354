#pragma once
#include <vector>

#include "backend/data/QV_MissionData.h"
#include "platform/core/Core.h"
#include "race/report/RacingReport.h"

// The race's counters on the player's car: drift distances on the track (in
// metres, half the world distance along the spline), boosts, perfect drifts
// and misses, counted by mission kind, and the race's statistics record.
class MissionCar : public drift::Component {
public:
    using MissionType = QV_MissionData::MissionType;

    struct MissionData {
        std::vector<int> dataList = std::vector<int>(QV_MissionData::MissionTypeCount, 0);
        void Reset() { dataList.assign(QV_MissionData::MissionTypeCount, 0); }
        // The count of a kind; 0 past the end of the list.
        int GetDate(int index) const {
            return index >= 0 && index < static_cast<int>(dataList.size()) ? dataList[index] : 0;
        }
        bool operator==(const MissionData&) const = default;
    };

    static constexpr float MIN_DRIFT_DISTANCE = 10.0f;

    MissionData missionData;
    RacingReport::RacingRecord _reacingRecord;
    float _trackLength = 0;
    // Spline positions where the drift began and ended; 0 means no drift.
    float _driftStartPos = 0;
    float _driftEndPos = 0;
    bool _stateBoosting = false;
    bool _isNotifyBoostDrift = false;
    bool _isNotifyDynamicDrift = false;

    drift::Event<MissionType, int> onMissionUpdateEvent;
    drift::Event<int> onDriftUpdateEvent;

    void StartRace(float trackLength);
    void OnDrift(float progress);
    void OnStopDrift(float progress);
    void OnSpining();
    void OnBoosting();
    void OnSuperBoosting();
    void OnBoostingEnd();
    void OnInstanceBoosting();
    void OnEndRace(float timeRecord);
    void OnNitroUpdate(float addNitro);

    RacingReport::RacingRecord RacingRecord() const { return _reacingRecord; }

private:
    int& Count(MissionType type) { return missionData.dataList[static_cast<int>(type)]; }
    float DriftDistance(float progress) const;
};
