/*
 * Stores and reads each track's bot recordings as JSON text under the track's name in one keyed
 * file. Reading builds the set entry by entry, so one unreadable recording does not lose the rest.
 * Adding reads the whole set, changes it and writes it back.
 */
#include "backend/data/AIRecordingFile.h"

#include "platform/fs/Folders.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/trace/Trace.h"

using drift::Json;
using drift::KeyedSaveFile;
using drift::SaveLocation;

AIRecordingFile::AIRecordingFile(PathType pathType, std::string file) : _file(std::move(file)), _pathType(pathType) {
    // The name is appended without a separator, so it has to bring its own slash: "/a.bytes"
    // becomes "ES/a.bytes".
    _fullPath = pathType == PathType::Tool ? drift::Folders::PersistentDataPath().string() + _file : "ES" + _file;
}

AIRecording AIRecordingFile::GetFileRecordingData(const std::string& trackName, const EntryReader& reader) const {
    SaveLocation location = _pathType == PathType::Data ? SaveLocation::Resources : SaveLocation::PersistentData;
    if (!KeyedSaveFile::FileExists(_fullPath, location)) return {};
    auto text = KeyedSaveFile::TryLoad<std::string>(trackName, _fullPath, location);
    if (!text || text.Value().empty()) return {};
    auto json = drift::ParseJson(text.Value());
    auto why = [&](const std::string& reason) {
        DRIFT_TRACE("recording set of " + trackName + " in " + _fullPath + " not read: " + reason);
    };
    if (!json || !json->is_object()) {
        why(json ? "not an object" : json.Error().Text());
        return {};
    }
    AIRecording set;
    auto name = json->find("trackName");
    if (name != json->end() && name->is_string()) set.trackName = name->get<std::string>();
    auto entries = json->find("dicRecording");
    if (entries == json->end() || !entries->is_object()) return set;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        std::shared_ptr<RecordingData> recording;
        if (reader) {
            recording = reader(it.value());
        } else if (auto read = drift::FromJson<RecordingData>(it.value())) {
            recording = std::make_shared<RecordingData>(std::move(read).Value());
        }
        // The key comes from the file as it stands and is not checked against the recording's
        // `record`.
        if (recording)
            set.dicRecording.emplace(it.key(), *recording);
        else
            why("recording " + it.key() + " left out");
    }
    return set;
}

drift::FileResult<int> AIRecordingFile::AddRecording(const std::string& trackName, const RecordingData& replay,
                                                     const EntryReader& reader) const {
    RecordingData copy = replay;
    copy.displayName.clear();
    // Entries left out by this read are missing from the set written back below, so the choice of
    // reader also decides what stays in the file.
    AIRecording set = GetFileRecordingData(trackName, reader);
    set.trackName = trackName;
    const std::string key = std::to_string(copy.record);
    // `emplace` does not overwrite an existing key, so without this erase an equal record would
    // keep the old recording.
    set.dicRecording.erase(key);
    set.dicRecording.emplace(key, std::move(copy));
    drift::FileStatus saved = SaveRecordingSet(trackName, set);
    if (!saved) return saved.Error();
    return static_cast<int>(set.dicRecording.size());
}

drift::FileStatus AIRecordingFile::SaveRecordingSet(const std::string& trackName, const AIRecording& set) const {
    return KeyedSaveFile::Save(trackName, drift::ToJsonText(set), _fullPath);
}
