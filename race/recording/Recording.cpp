/*
 * Builds recordings as private copies of race data and hands out their events in stored order. The
 * data pointer is filled by each constructor, so adding or fetching events needs no null test.
 */
#include "race/recording/Recording.h"

Recording::Recording(int /*frameRate*/, int version) : recordingData(std::make_shared<RecordingData>()) {
    recordingData->version = version;
}

// The cursor is not copied and starts at -1. A source without data gives an empty recording.
Recording::Recording(const Recording& oldRecording)
    : recordingData(oldRecording.recordingData ? oldRecording.recordingData->DeepCopy()
                                               : std::make_shared<RecordingData>()) {}

// Copies field by field, so a field added to RecordingData has to be added here too.
Recording::Recording(const RecordingData& data) : recordingData(std::make_shared<RecordingData>()) {
    RecordingData& r = *recordingData;
    r.carId = data.carId;
    r.lvAccel = data.lvAccel;
    r.lvSpeed = data.lvSpeed;
    r.displayName = data.displayName;
    r.record = data.record;
    r.totalTime = data.totalTime;
    r.version = data.version;
    r.frames.insert(r.frames.end(), data.frames.begin(), data.frames.end());
}

std::optional<InputInfo> Recording::GetInput(float time) {
    // The cursor starts at -1, so the first candidate is index 0. With events at 0.1 and 0.2, two
    // calls at time 0.5 return them in turn and a third returns none.
    const size_t n = static_cast<size_t>(lastUpdateIndex + 1);
    if (n < recordingData->frames.size() && recordingData->frames[n].t < time) {
        lastUpdateIndex = static_cast<int>(n);
        return recordingData->frames[n];
    }
    return std::nullopt;
}

std::shared_ptr<RecordingData> EmptyRecordingCreator::CreateMyRecordingData(const std::string& displayName,
                                                                           const std::string& carId) {
    auto data = std::make_shared<RecordingData>();
    data->displayName = displayName;
    data->carId = carId;
    data->lvSpeed = 0;
    data->lvAccel = 0;
    data->totalTime = 0;
    return data;
}
