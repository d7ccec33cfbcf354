#pragma once
#include <vector>

#include "backend/data/QV_MissionData.h"
#include "platform/json/JsonRecord.h"

// Battle-pass progress inside the progress record: league-point and win points.
struct QV_BattlePassData {
    long long ticks = 0;
    int LPPoint = 0;
    int WPPoint = 0;
};
DRIFT_RECORD(QV_BattlePassData, ticks, LPPoint, WPPoint)

// The player's saved progress (user data "PlayerData"). So far the fields the
// race reads and writes.
struct QV_PlayerData {
    int tutorial = 0;
    int tutorialSub = 0;
    int raceCount = 0;
    int raceWin = 0;
    int exp = 0;
    int lastLevelUp = 0;
    int raceGrade = 0;
    int oldPosition = 0;
    std::vector<QV_MissionData> missionList;
    QV_BattlePassData battlePassData;
};
DRIFT_RECORD(QV_PlayerData, tutorial, tutorialSub, raceCount, raceWin, exp, lastLevelUp, raceGrade, oldPosition,
             missionList, battlePassData)
