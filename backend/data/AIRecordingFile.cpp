#include "backend/data/AIRecordingFile.h"

#include "platform/fs/Folders.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/trace/Trace.h"

using drift::KeyedSaveFile;
using drift::SaveLocation;

AIRecordingFile::AIRecordingFile(PathType pathType, std::string file) : _file(std::move(file)), _pathType(pathType) {
    _fullPath = pathType == PathType::Tool ? drift::Folders::PersistentDataPath().string() + _file : "ES" + _file;
}

AIRecording AIRecordingFile::GetFileRecordingData(const std::string& trackName) const {
    SaveLocation location = _pathType == PathType::Data ? SaveLocation::Resources : SaveLocation::PersistentData;
    if (!KeyedSaveFile::FileExists(_fullPath, location)) return {};
    auto text = KeyedSaveFile::TryLoad<std::string>(trackName, _fullPath, location);
    if (!text || text.Value().empty()) return {};
    auto set = drift::FromJsonText<AIRecording>(text.Value());
    if (!set) {
        DRIFT_TRACE("recording set of " + trackName + " in " + _fullPath + " not read: " + set.Error().Text());
        return {};
    }
    return std::move(set).Value();
}
