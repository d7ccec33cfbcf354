/*
 * Loads the content table a frame after it is asked for and answers look-ups by scanning the lists
 * from the front. Awake publishes the address of `data` as the loaded table, a load later replaces
 * the contents at that address, and OnDestroy withdraws it. Row pointers obtained before a load
 * completes must not be kept, because the load replaces the lists they point into.
 */
#include "app/data/DataTable.h"

#include "platform/prefs/KeyedSaveFile.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

void DataTable::Awake() {
    Singleton<DataTable>::Awake();
    // The base step has settled which component is registered. A duplicate, already marked for
    // destruction there, must not publish its own empty table over the real one.
    if (Registered() == this) data_GameData::SetLoaded(&data);
}

void DataTable::OnDestroy() {
    // Only the published table is withdrawn, so destroying a duplicate leaves the registered one
    // in place.
    if (&data_GameData::Loaded() == &data) data_GameData::SetLoaded(nullptr);
}

void DataTable::LoadData(std::function<void()> callback) { StartRoutine(LoadRoutine(std::move(callback))); }

drift::Routine DataTable::LoadRoutine(std::function<void()> callback) {
    co_await drift::NextFrame();
    auto loaded = drift::KeyedSaveFile::TryLoad<data_GameData>(TAG_GAME_DATA, DATA_FILE, drift::SaveLocation::Resources);
    if (!loaded) {
        // The table ships with the game: without it the start sequence cannot go on.
        drift::Trace::Error(std::string("data table ") + DATA_FILE + " not loaded (a packaging fault): " +
                          loaded.Error().Text());
        co_return;
    }
    // Assigned in place, so the address given to SetLoaded stays valid.
    data = std::move(loaded).Value();
    if (callback) callback();
}

const data_TrackInfo* DataTable::GetTrack(int key) const {
    for (const data_TrackInfo& row : data.trackInfoList)
        if (row.id == key) return &row;
    return nullptr;
}

const data_TrackInfo* DataTable::GetTrack(const std::string& trackName) const {
    for (const data_TrackInfo& row : data.trackInfoList)
        if (row.trackName == trackName) return &row;
    return nullptr;
}

const data_TrackInfo* DataTable::GetRandomTrack() const {
    if (data.trackInfoList.empty()) return nullptr;
    int index = drift::Random::Range(0, static_cast<int>(data.trackInfoList.size()));
    return &data.trackInfoList[static_cast<size_t>(index)];
}

std::shared_ptr<RecordingData> DataTable::GetRecording(const std::string& trackName, const std::string& key) const {
    if (!aiRecordingFile) return nullptr;
    AIRecording set = aiRecordingFile->GetFileRecordingData(trackName);
    auto it = set.dicRecording.find(key);
    if (it == set.dicRecording.end()) return nullptr;
    // Copied out because the entry belongs to the local `set`, which ends with this call.
    return std::make_shared<RecordingData>(it->second);
}

bool DataTable::IsAI(const std::string&) const { return false; }

drift::Result<const data_Tutorial*, std::string> DataTable::GetTutorial(int index) const {
    return std::string("[GetTutorial Cannt find tutorial index = ") + std::to_string(index);
}
