#pragma once
#include <map>
#include <string>

#include "platform/json/JsonRecord.h"
#include "backend/data/RecordingData.h"

// One track's set of bot recordings, keyed by each recording's `record` as decimal text.
struct AIRecording {
    std::string trackName;
    std::map<std::string, RecordingData> dicRecording;
};
DRIFT_RECORD(AIRecording, trackName, dicRecording)

// A developer's file of bot recordings: one keyed save file holding, under each
// track name, the JSON text of that track's AIRecording. A `Tool` file lives in
// the persistent data folder, a `Data` file in the read-only resources under "ES".
// Only the reading the game's data table needs is here; the developer tools
// that build these files add the writing.
class AIRecordingFile {
public:
    enum class PathType { Tool = 0, Data = 1 };

    AIRecordingFile(PathType pathType, std::string file);

    // The set stored for the track; an empty set when the file, the key or a
    // readable text is missing.
    AIRecording GetFileRecordingData(const std::string& trackName) const;

    const std::string& FullPath() const { return _fullPath; }

private:
    std::string _file = "/RecordingData.bytes";
    std::string _fullPath;
    PathType _pathType;
};
