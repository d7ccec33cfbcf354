#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/fs/FileResult.h"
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
class AIRecordingFile {
public:
    enum class PathType { Tool = 0, Data = 1 };
    // Reads one stored recording; null leaves the entry out. The developer
    // tools hand the race's bounded recording reader here.
    using EntryReader = std::function<std::shared_ptr<RecordingData>(const drift::Json&)>;

    AIRecordingFile(PathType pathType, std::string file);

    // The set stored for the track; an empty set when the file, the key or a
    // readable text is missing. An entry the reader refuses is left out.
    AIRecording GetFileRecordingData(const std::string& trackName, const EntryReader& reader = {}) const;

    // Adds a copy of the recording with its display name blanked, keyed by its
    // record (an equal record replaces the stored one), and writes the set back
    // with its trackName set. The number of entries now in the set, or the error.
    drift::FileResult<int> AddRecording(const std::string& trackName, const RecordingData& replay,
                                        const EntryReader& reader = {}) const;
    // Writes the set under the track name, replacing what was stored.
    drift::FileStatus SaveRecordingSet(const std::string& trackName, const AIRecording& set) const;

    const std::string& FullPath() const { return _fullPath; }

private:
    std::string _file = "/RecordingData.bytes";
    std::string _fullPath;
    PathType _pathType;
};
