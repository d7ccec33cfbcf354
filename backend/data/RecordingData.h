#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "backend/data/InputInfo.h"

// A race recording: the inputs of one drive plus what the replay needs to know
// about it. Stored as JSON (the keys are the field names, in this order) on the
// backend, in the local ghost file and in the tutorial replays; held by shared
// reference wherever it is passed around.
class RecordingData {
public:
    float totalTime = 0;
    std::string carId;
    int lvSpeed = 1;
    int lvAccel = 1;
    int record = 0;
    int version = 0;
    std::string displayName;
    std::vector<InputInfo> frames;

    // An independent copy with its own event list.
    std::shared_ptr<RecordingData> DeepCopy() const { return std::make_shared<RecordingData>(*this); }
};
DRIFT_RECORD(RecordingData, totalTime, carId, lvSpeed, lvAccel, record, version, displayName, frames)
