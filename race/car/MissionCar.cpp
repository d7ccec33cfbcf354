/*
 * Turns the callbacks of a race into mission counters and the race's statistics record. A drift is
 * open while its start position is nonzero: OnDrift reports its running length, OnSpining marks it
 * as spoiled, and OnStopDrift measures it, adds it up and clears the drift state. StartRace has to
 * run first, because distances scale with the track length and the counters carry over until it
 * resets them.
 */
#include "race/car/MissionCar.h"

#include <cmath>

void MissionCar::StartRace(float trackLength) {
    _trackLength = trackLength;
    missionData.Reset();
    _reacingRecord.Reset();
    // A drift cut short by a restart must not be measured in the new race.
    _driftStartPos = 0;
    _driftEndPos = 0;
    _stateBoosting = false;
    _isNotifyBoostDrift = false;
    _isNotifyDynamicDrift = false;
}

float MissionCar::DriftDistance(float progress) const {
    float p = progress;
    // With a start at 0.95, a progress of 0.05 becomes 1.05; on a 2000 unit track that is 0.10 *
    // 2000 * 0.5 = 100 metres.
    if (progress < _driftStartPos) p = p + 1.0f; // crossed the start line
    return (p - _driftStartPos) * _trackLength * 0.5f;
}

void MissionCar::OnDrift(float progress) {
    if (_driftStartPos == 0) return;
    float distance = DriftDistance(progress);
    // The negated test also returns on a NaN distance, which must not reach the integer cast
    // below.
    if (!(distance > MIN_DRIFT_DISTANCE)) return;
    onDriftUpdateEvent.Invoke(static_cast<int>(distance));
    // The flag limits this to one count per drift, however many updates arrive while boosting.
    if (_stateBoosting && !_isNotifyBoostDrift) {
        _isNotifyBoostDrift = true;
        int& n = Count(MissionType::BoostDrift);
        ++n;
        onMissionUpdateEvent.Invoke(MissionType::BoostDrift, n);
    }
}

void MissionCar::OnStopDrift(float progress) {
    if (_driftStartPos == 0) return;
    _driftEndPos = progress < _driftStartPos ? progress + 1.0f : progress;
    float distance = (_driftEndPos - _driftStartPos) * _trackLength * 0.5f;
    if (distance > MIN_DRIFT_DISTANCE) {
        // In the default rounding mode 12.5 gives 12 and 13.5 gives 14.
        int metres = static_cast<int>(std::nearbyint(distance)); // halves to even
        Count(MissionType::Drift) += metres;
        _reacingRecord.recordDriftDistance += metres;
        if (distance > 30.0f) onMissionUpdateEvent.Invoke(MissionType::Drift, metres);
        // A spin during this drift has set the flag, so the drift does not count as perfect.
        if (!_isNotifyDynamicDrift) {
            int& n = Count(MissionType::PerfectDrift);
            ++n;
            onMissionUpdateEvent.Invoke(MissionType::PerfectDrift, n);
        }
    }
    // Short drifts are closed too. The zero makes a second stop return early.
    _driftStartPos = 0;
    _stateBoosting = false;
    _isNotifyBoostDrift = false;
    _isNotifyDynamicDrift = false;
}

void MissionCar::OnSpining() {
    // Several spins in one drift count once; the end of the drift arms it again.
    if (_isNotifyDynamicDrift) return;
    _isNotifyDynamicDrift = true;
    ++Count(MissionType::DynamicDrift);
    ++_reacingRecord.recordDriftMiss;
}

void MissionCar::OnBoosting() {
    _stateBoosting = true;
    ++Count(MissionType::Boost);
    ++_reacingRecord.recordBoost;
}

void MissionCar::OnSuperBoosting() {
    ++Count(MissionType::SuperBoost);
    ++_reacingRecord.recordSuperBoost;
}

void MissionCar::OnBoostingEnd() { _stateBoosting = false; }

void MissionCar::OnInstanceBoosting() { ++Count(MissionType::InstanceBoost); }

void MissionCar::OnEndRace(float timeRecord) {
    ++Count(MissionType::RaceFinish);
    _reacingRecord.recordTime = timeRecord;
}

void MissionCar::OnNitroUpdate(float addNitro) {
    _reacingRecord.recordChargeBoost += static_cast<int>(addNitro); // each frame's gain truncated
}
