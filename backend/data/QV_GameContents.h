#pragma once
#include "platform/json/JsonRecord.h"

// Title data "GameContents": economy and tuning constants. So far the race's
// fields: the drift-end grade thresholds, experience, the ranked cut-off and
// the recording version.
struct QV_GameContents {
    int DriftGood = 180;
    int DriftGreat = 240;
    int DriftPerfect = 320;
    int MaxRank = 1000;
    int ExpBase = 10;
    float DriftToExp = 0.1f;
    int RecordVersion = 3;
};
DRIFT_RECORD(QV_GameContents, DriftGood, DriftGreat, DriftPerfect, MaxRank, ExpBase, DriftToExp, RecordVersion)
