#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_Data.h"
#include "backend/data/QV_GameContents.h"
#include "backend/data/QV_O_CarItem.h"
#include "backend/data/QV_O_CarSpecData.h"
#include "backend/data/RecordingData.h"
#include "race/car/RaceGoal.h"

// The levels a replay was recorded with (its recording's lvSpeed and lvAccel).
struct ReplayLevels {
    int lvSpeed = 1;
    int lvAccel = 1;
};

// Everything a car's StartRace reads from the data store and the settings, in
// one value: the race flow fills it from the store, tests build it. Nothing in
// the race core reads a global.
struct RaceContext {
    QV_O_CarSpecData carSpec;
    // This car's "CarStats" row; none: the default row (all part levels 1).
    std::optional<QV_CarStats> carStats;
    // KelConstants::MaxLevel of this car: 0 when the player does not own it.
    int maxLevel = 0;
    // The player's own car from the garage (levels and stars); none: not owned.
    std::optional<QV_O_CarItem> ownedCar;
    // The local player's saved progress; applies to every car of the race.
    int tutorial = 1000;
    int raceCount = 30;
    bool expertMode = false;
    float NITRO_GAUGE_MAX = QV_Data::NITRO_GAUGE_MAX;
    // DriftGood, DriftGreat, DriftPerfect and RecordVersion.
    QV_GameContents gameContents;
    // The race starts with a turbo start (the player's car).
    bool startBoost = false;
    // Called once at the player's goal, before the car slows down.
    std::function<void(const RaceGoal&)> onGoal;
    // A RecordingPlayer car: the run it drives again (its inputs, car id, levels and name).
    std::shared_ptr<const RecordingData> recording;
};
