/*
 * Reads bot recordings through a bounded parser, deals them out to bot drivers, and files the
 * player's own run as a replay. The builder's load click empties two in-memory maps, reads the
 * source set of each track, then walks the drivers and copies matching recordings into the
 * assigned map. The source entry's displayName doubles as the "taken" mark, so drivers earlier in
 * key order pick first. Assigned sets are saved while the drivers are processed and the driver
 * container is written last; a failed write is traced and the build goes on.
 */
#include "tools/bots/BotReplayFiles.h"

#include <utility>

#include "app/data/DataTable.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/fs/File.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "race/recording/RecordingParser.h"
#include "tools/bots/BotToast.h"

using drift::Json;
using drift::KeyedSaveFile;

namespace bot_files {

AIRecordingFile::EntryReader BoundedReader() {
    return [](const Json& json) {
        std::string why;
        auto recording = RecordingParser::FromJson(json, {}, &why);
        if (!recording) drift::Trace::Warning("bot recording left out: " + why);
        return recording;
    };
}

AIRecording Read(const AIRecordingFile& file, const std::string& trackName) {
    return file.GetFileRecordingData(trackName, BoundedReader());
}

// A failed add is traced and returns before the toast, so the toast appears only for a stored
// recording.
int SaveReplay(const AIRecordingFile& file, const std::string& trackName, const RecordingData& replay) {
    auto count = file.AddRecording(trackName, replay, BoundedReader());
    if (!count) {
        drift::Trace::Error("replay of " + trackName + " not saved: " + count.Error().Text());
        return -1;
    }
    bot_tools::Toast("트랙 :" + trackName + " 리플레이 저장 개수  = " + std::to_string(count.Value()));
    return count.Value();
}

// The document starts empty instead of being merged with the old one, so other keys the file held
// are gone after a successful write.
drift::FileStatus WriteSingleKey(const std::string& file, const std::string& key, const Json& value) {
    Json doc = Json::object();
    doc[key] = value;
    return drift::File::WriteAtomic(KeyedSaveFile::PathOf(file, drift::SaveLocation::PersistentData),
                                    drift::DumpJson(doc));
}

} // namespace bot_files

// ---- drivers ----

AIDriver::AIDriver(std::string id, std::string name, std::string car)
    : displayName(std::move(name)), playFabId(std::move(id)), carId(std::move(car)) {
    // A build clears each of these lists before it assigns recordings, so the start values do not
    // survive it.
    dicTrackRecording = {
        {"ScKVD_011", {1011, 1012, 1013}}, {"ScKVD_021", {2011, 2012, 2013}}, {"ScKVD_031", {3011, 3012, 3013}},
        {"ScKVD_041", {4011, 4012, 4013}}, {"ScKVD_051", {}}, {"ScKVD_061", {}}, {"ScKVD_071", {}},
    };
}

namespace {
// Held by pointer so that ResetForTests can drop the object; a reference taken from instance()
// before a reset dangles afterwards.
std::unique_ptr<AIDriverController>& DriverHolder() {
    static std::unique_ptr<AIDriverController> holder;
    return holder;
}
} // namespace

AIDriverController& AIDriverController::instance() {
    auto& holder = DriverHolder();
    if (!holder) holder = std::make_unique<AIDriverController>();
    return *holder;
}

void AIDriverController::ResetForTests() { DriverHolder().reset(); }

// Replaces the container in memory, so changes not yet written are lost.
void AIDriverController::LoadDriverData() {
    driverContainer = KeyedSaveFile::Load<AIDriverContainer>(Key, File, AIDriverContainer{});
}

drift::FileStatus AIDriverController::WriteDriverData() {
    return bot_files::WriteSingleKey(File, Key, drift::ToJson(driverContainer));
}

// ---- the builder ----

const std::vector<std::string>& RecordingData_DB_Builder::tracks() {
    // The names are keys in the recording files, in each driver's dicTrackRecording and in both
    // in-memory maps, so they must match the AIDriver constructor's.
    static const std::vector<std::string> names{"ScKVD_011", "ScKVD_021", "ScKVD_031", "ScKVD_041",
                                                "ScKVD_051", "ScKVD_061", "ScKVD_071"};
    return names;
}

void RecordingData_DB_Builder::Awake() {
    _aiRecordingFile_RecordPlay =
        std::make_unique<AIRecordingFile>(AIRecordingFile::PathType::Tool, "/RecordingData_RecordPlay.bytes");
    _aiRecordingFile_DB = std::make_unique<AIRecordingFile>(AIRecordingFile::PathType::Tool, "/RecordingData_DB.bytes");
}

void RecordingData_DB_Builder::OnClickLoad() {
    // Awake creates both file objects together, so testing one is enough when the click comes
    // first.
    if (!_aiRecordingFile_RecordPlay) Awake();
    // Emptying both maps makes a second click a full rebuild, with no marks or assignments carried
    // over.
    _dicAIRecording_RecordPlay.clear();
    _dicAIRecording_DB.clear();
    LoadAllAndResetRecording();
    // The drivers of the driver database (an empty container would build nothing).
    AIDriverController& drivers = AIDriverController::instance();
    drivers.LoadDriverData();
    // A copy: the assignments go into it, and the shared controller keeps the list as loaded.
    _driverContainer = drivers.driverContainer;
    _driverContainer.NewContainer();
    for (auto& [key, driver] : _driverContainer.driverList) SettingDriver(driver);
    if (drift::FileStatus written = WriteDriverData(); !written)
        drift::Trace::Error("driver database not written: " + written.Error().Text());
}

void RecordingData_DB_Builder::LoadAllAndResetRecording() {
    for (const std::string& track : tracks()) {
        AIRecording set = bot_files::Read(*_aiRecordingFile_RecordPlay, track);
        // An empty displayName means free. Names stored in the file are dropped in memory only,
        // which makes each recording available again.
        for (auto& [key, recording] : set.dicRecording) recording.displayName.clear();
        _dicAIRecording_RecordPlay[track] = std::move(set);
    }
}

void RecordingData_DB_Builder::SettingDriver(AIDriver& driver) {
    for (const std::string& track : tracks()) {
        std::vector<int>& assigned = driver.dicTrackRecording[track];
        assigned.clear();
        std::vector<int> candidates = LoadRecord(track, driver.carId);
        // Shuffled before the cut below, so the driver gets a random pick and not the first keys.
        ShuffleRecord(candidates);
        // With a limit of 5, eight candidates give n = 5 and three give n = 3; a negative limit
        // counts as 0 and assigns nothing.
        const size_t n = std::min(candidates.size(), static_cast<size_t>(std::max(MAX_RACE_RECORD, 0)));
        for (size_t k = 0; k < n; ++k) {
            SetDriver(track, std::to_string(candidates[k]), driver.playFabId);
            assigned.push_back(candidates[k]);
        }
        // The set already holds what earlier drivers received on this track, so each save extends
        // the previous one. A track with no assignment so far has no entry and is not written.
        auto set = _dicAIRecording_DB.find(track);
        if (set != _dicAIRecording_DB.end()) {
            if (drift::FileStatus saved = _aiRecordingFile_DB->SaveRecordingSet(track, set->second); !saved)
                drift::Trace::Error("assigned set of " + track + " not written: " + saved.Error().Text());
        }
    }
}

// Returns record values, not map keys; SettingDriver turns them back into text to find the entry,
// so a key must equal its record number.
std::vector<int> RecordingData_DB_Builder::LoadRecord(const std::string& track, const std::string& carId) const {
    std::vector<int> out;
    auto set = _dicAIRecording_RecordPlay.find(track);
    if (set == _dicAIRecording_RecordPlay.end()) return out;
    for (const auto& [key, recording] : set->second.dicRecording)
        if (recording.carId == carId && recording.displayName.empty()) out.push_back(recording.record);
    return out;
}

// Makes n swaps of two random positions, in which an entry may move several times or not at all.
// An empty list never reaches the draw.
void RecordingData_DB_Builder::ShuffleRecord(std::vector<int>& list) {
    const int n = static_cast<int>(list.size());
    for (int k = 0; k < n; ++k) {
        const int a = drift::Random::Range(0, n);
        const int b = drift::Random::Range(0, n);
        std::swap(list[a], list[b]);
    }
}

void RecordingData_DB_Builder::SetDriver(const std::string& track, const std::string& key, const std::string& id) {
    auto& source = _dicAIRecording_RecordPlay[track];
    auto it = source.dicRecording.find(key);
    if (it == source.dicRecording.end()) return;
    // Marked before the copy below: LoadRecord then passes this entry over for later drivers, and
    // the copy in the assigned set carries the driver's id.
    it->second.displayName = id;
    auto set = _dicAIRecording_DB.find(track);
    if (set == _dicAIRecording_DB.end()) set = _dicAIRecording_DB.emplace(track, AIRecording{track, {}}).first;
    set->second.dicRecording[key] = it->second;
}

drift::FileStatus RecordingData_DB_Builder::WriteDriverData() {
    return bot_files::WriteSingleKey(DriverDbFile, AIDriverController::Key, drift::ToJson(_driverContainer));
}

// ---- the own recording into a replay file ----

ReplayWritor& ReplayWritor::instance() {
    static ReplayWritor writer;
    return writer;
}

void ReplayWritor::MakeData() {
    // Cleared first, so a selected key that matches no track leaves the name empty and SaveReplay
    // stops without writing.
    _trackName.clear();
    for (const data_TrackInfo& track : DataTable::Instance()->trackInfoList())
        if (track.id == PF_GamePlay::selectedTrackKey) {
            _trackName = track.trackName;
            break;
        }
    _replayData = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey);
}

void ReplayWritor::SaveReplay() {
    MakeData();
    if (!_replayData || _trackName.empty()) return;
    const AIRecordingFile file(AIRecordingFile::PathType::Tool, "/RecordingData.bytes");
    bot_files::SaveReplay(file, _trackName, *_replayData);
}
