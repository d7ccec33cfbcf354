#pragma once
#include "platform/json/JsonRecord.h"

// Title data "GameContents": economy and tuning constants. Only the race's
// fields so far: the drift-end grade thresholds and the recording version.
struct QV_GameContents {
    int DriftGood = 180;
    int DriftGreat = 240;
    int DriftPerfect = 320;
    int RecordVersion = 3;
};
DRIFT_RECORD(QV_GameContents, DriftGood, DriftGreat, DriftPerfect, RecordVersion)
