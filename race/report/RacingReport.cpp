/*
 * Holds the latest race's statistics beside those of the race before, and serves them to the
 * report by index. Each UpdateRaceResult pushes the current record back by one, so it must be
 * called once per race: a second call with the same data would make both records equal. InitReport
 * starts the comparison again from zeros.
 */
#include "race/report/RacingReport.h"

namespace {

// Matches by name, so the record's members can be reordered without changing what an index means.
float Field(const RacingReport::RacingRecord& r, RacingReport::ReportType type) {
    switch (type) {
    case RacingReport::ReportType::Time: return r.recordTime;
    case RacingReport::ReportType::Boost: return static_cast<float>(r.recordBoost);
    case RacingReport::ReportType::SuperBoost: return static_cast<float>(r.recordSuperBoost);
    case RacingReport::ReportType::DriftDistance: return static_cast<float>(r.recordDriftDistance);
    case RacingReport::ReportType::DriftMiss: return static_cast<float>(r.recordDriftMiss);
    case RacingReport::ReportType::ChargeBoost: return static_cast<float>(r.recordChargeBoost);
    case RacingReport::ReportType::MAX: break;
    }
    return 0;
}

} // namespace

void RacingReport::InitReport() {
    preRecord.Reset();
    nowRecord.Reset();
}

void RacingReport::UpdateRaceResult(const RacingRecord& data) {
    // The shift has to come before the new data is stored. After races A, B and C, preRecord holds
    // B and nowRecord C. `data` must not refer to preRecord, which this line overwrites.
    preRecord = nowRecord;
    nowRecord = data;
}

void RacingReport::ReportItem(int index, float& newRecord, float& oldRecord) const {
    newRecord = 0;
    oldRecord = 0;
    if (index < 0 || index >= static_cast<int>(ReportType::MAX)) return;
    newRecord = Field(nowRecord, static_cast<ReportType>(index));
    oldRecord = Field(preRecord, static_cast<ReportType>(index));
}
