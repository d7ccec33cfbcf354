#pragma once
#include <memory>
#include <optional>

#include "backend/data/RecordingData.h"

// The playback cursor over a race recording. Not stored: each playback makes
// its own over a private copy, so a restart begins at the first event again.
class Recording {
public:
    std::shared_ptr<RecordingData> recordingData;
    int lastUpdateIndex = -1;

    // An empty recording stamped with `version`; the frame rate is not kept.
    Recording(int frameRate, int version);
    // A deep copy of another recording's data.
    explicit Recording(const Recording& oldRecording);
    // A new record with data's fields and all of its events.
    explicit Recording(const RecordingData& data);

    void AddInput(const InputInfo& inputInfo) { recordingData->frames.push_back(inputInfo); }
    // The event after the cursor when its time is strictly below `time` (the
    // cursor then moves to it); none otherwise. At most one event per call.
    std::optional<InputInfo> GetInput(float time);
};

// Recordings without events for a rival that has none: the rally ghost
// placeholder "Ghost" and the rival placeholder "competitor". Levels 0 and
// totalTime 0, so a playback ends in its first frame.
class EmptyRecordingCreator {
public:
    static std::shared_ptr<RecordingData> CreateMyRecordingData(const std::string& displayName,
                                                                const std::string& carId);
};
