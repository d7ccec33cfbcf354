#pragma once
#include "race/car/MissionCar.h"
#include "race/report/RacingReport.h"

// What the player's car hands over at the goal. The race flow adds the player's
// car id and display name, stores the recording and raises the race's end.
struct RaceGoal {
    float totalTime = 0;  // the recording clock at the goal
    int record = 0;       // KelConstants::GetLeaderBoardValue(totalTime)
    float recordTime = 0; // KelConstants::GetRecordTime(record)
    int lvSpeed = 0;      // the race's capped levels, truncated
    int lvAccel = 0;
    RacingReport::RacingRecord racingRecord;
    MissionCar::MissionData missionData;
};
