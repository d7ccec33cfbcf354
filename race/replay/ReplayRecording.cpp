/*
 * Keeps sets of recorded runs in keyed save files and hands out one track's run at a time. A set
 * is stored under its key as a JSON string that itself holds the set's JSON text, so it is parsed
 * twice: by the save file, then by FromText, which passes each run through RecordingParser. Both
 * lookups end in Entry, but only the player's own lookup first compares the set's version with the
 * game's. Saving reads the owner's whole set, changes one track and writes the whole set back.
 */
#include "race/replay/ReplayRecording.h"

#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/trace/Trace.h"
#include "race/recording/RecordingParser.h"

namespace {

// Each failure ends in the empty set, so a caller cannot tell a missing file from an unreadable
// one and needs no error path. The value must be a string because SaveReplay wraps the text in
// one; a set stored as a plain JSON object is refused.
ReplayRecording Load(const std::string& key, const std::string& file, drift::SaveLocation location) {
    if (key.empty() || !drift::KeyedSaveFile::FileExists(file, location)) return {};
    auto value = drift::KeyedSaveFile::LoadJson(key, file, location);
    if (!value || !value.Value().is_string()) return {};
    return ReplayRecording::FromText(value.Value().get<std::string>());
}

// Returns a copy because the set is a local or temporary of the caller and its map dies with it.
std::shared_ptr<RecordingData> Entry(const ReplayRecording& set, const std::string& trackName) {
    auto it = set.dicRecording.find(trackName);
    if (it == set.dicRecording.end()) return nullptr;
    return std::make_shared<RecordingData>(it->second);
}

} // namespace

ReplayRecording ReplayRecording::FromText(const std::string& text) {
    if (text.empty()) return {};
    auto json = drift::ParseJson(text);
    if (!json || !json.Value().is_object()) return {};
    ReplayRecording set;
    const drift::Json& doc = json.Value();
    // A missing or wrongly typed header field keeps its default and does not cost the set its
    // runs.
    if (auto it = doc.find("trackName"); it != doc.end() && it->is_string()) set.trackName = it->get<std::string>();
    if (auto it = doc.find("version"); it != doc.end() && it->is_number_integer()) set.version = it->get<int>();
    auto dic = doc.find("dicRecording");
    if (dic == doc.end() || !dic->is_object()) return set;
    for (auto it = dic->begin(); it != dic->end(); ++it) {
        std::string why;
        auto data = RecordingParser::FromJson(it.value(), {}, &why);
        if (data) set.dicRecording[it.key()] = *data;
        else DRIFT_TRACE("replay set: run of " + it.key() + " left out: " + why);
    }
    return set;
}

std::string ReplayRecording::ToText() const { return drift::DumpJson(drift::ToJson(*this)); }

std::shared_ptr<RecordingData> ReplayRecording::GetRecodingData(const std::string& trackName) {
    const std::string& id = PF_PlayerData::AccountInfo.PlayFabId;
    if (id.empty()) return nullptr;
    ReplayRecording set = ReplayRecordingFile::GetFileRecordingData(id);
    if (set.version != PF_GameData::GameContents.RecordVersion) return nullptr;
    return Entry(set, trackName);
}

ReplayRecording ReplayRecordingFile::GetFileRecordingData(const std::string& ownerName) {
    return Load(ownerName, _file, drift::SaveLocation::PersistentData);
}

bool ReplayRecordingFile::SaveReplay(const std::string& owner, const std::string& trackName, int version,
                                     const RecordingData& replay) {
    if (owner.empty()) return false;
    // The other tracks' runs have to be read first, since the write below stores the whole set
    // under the owner's key.
    ReplayRecording set = GetFileRecordingData(owner);
    set.trackName = trackName;
    set.version = version;
    set.dicRecording.erase(trackName);
    set.dicRecording[trackName] = replay;
    auto status = drift::KeyedSaveFile::SaveJson(owner, drift::Json(set.ToText()), _file);
    return status.Ok();
}

ReplayRecording TutorialReplayRecordingFile::GetFileRecordingData(const std::string& keyName) {
    return Load(keyName, _file, drift::SaveLocation::Resources);
}

std::shared_ptr<RecordingData> TutorialReplayRecording::GetRecodingData(const std::string& keyName,
                                                                        const std::string& trackName) {
    return Entry(TutorialReplayRecordingFile::GetFileRecordingData(keyName), trackName);
}
