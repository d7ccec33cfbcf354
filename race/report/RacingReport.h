#pragma once

// The statistics of the race just finished and of the one before it in the same
// race scene, with the outcome and the experience the race earned. The race
// writes it at the goal; the result and report screens only read it.
class RacingReport {
public:
    // One race's statistics, a value copied whole.
    struct RacingRecord {
        float recordTime = 0;
        int recordBoost = 0;
        int recordSuperBoost = 0;
        int recordDriftDistance = 0;
        int recordChargeBoost = 0;
        int recordDriftMiss = 0;

        void Reset() { *this = RacingRecord{}; }
        bool operator==(const RacingRecord&) const = default;
    };

    // The report screen's order, which differs from the record's: DriftMiss before ChargeBoost.
    enum class ReportType { Time = 0, Boost = 1, SuperBoost = 2, DriftDistance = 3, DriftMiss = 4, ChargeBoost = 5, MAX = 6 };

    RacingRecord preRecord;
    RacingRecord nowRecord;
    bool isWinner = false;
    int gettingExp = 0;

    // Zeroes both records; isWinner and gettingExp stay.
    void InitReport();
    // The current record becomes the previous one and `data` the current one.
    void UpdateRaceResult(const RacingRecord& data);
    // The statistic `index` (a ReportType) now and before; 0 and 0 for any other index.
    void ReportItem(int index, float& newRecord, float& oldRecord) const;
};
