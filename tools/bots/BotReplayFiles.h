#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/data/AIRecordingFile.h"
#include "backend/data/RecordingData.h"
#include "platform/core/Core.h"
#include "platform/fs/FileResult.h"
#include "platform/json/JsonRecord.h"

// The bots' replay files and driver database. Every recording read from these
// files goes through the race's bounded recording reader; one it refuses is
// left out of its set.
namespace bot_files {
// The race's bounded reader as the files' entry reader.
AIRecordingFile::EntryReader BoundedReader();
// The track's set, bad recordings left out.
AIRecording Read(const AIRecordingFile& file, const std::string& trackName);
// Adds one recording (display name blanked, keyed by record) and toasts
// "트랙 :" + track + " 리플레이 저장 개수  = " + count. The count, or -1 when not written.
int SaveReplay(const AIRecordingFile& file, const std::string& trackName, const RecordingData& replay);
// Writes `value` under `key` as the only key of `file` (persistent data folder)
// through a temporary file and a rename: a failed write keeps the old file.
drift::FileStatus WriteSingleKey(const std::string& file, const std::string& key, const drift::Json& value);
} // namespace bot_files

// Record values a driver holds on each track.
struct AIDriver {
    std::string displayName;
    std::string playFabId;
    std::string carId;
    std::map<std::string, std::vector<int>> dicTrackRecording;

    AIDriver() = default;
    // Fills the seven tracks: 1011-1013 to 4011-4013 on the first four, the rest empty.
    AIDriver(std::string id, std::string name, std::string car);
};
DRIFT_RECORD(AIDriver, displayName, playFabId, carId, dicTrackRecording)

// The driver database, keyed by each driver's playFabId.
struct AIDriverContainer {
    std::map<std::string, AIDriver> driverList;
    // Has no effect (the build takes its drivers from "/Driver.bytes").
    void NewContainer() {}
};
DRIFT_RECORD(AIDriverContainer, driverList)

// Process-wide holder of the driver database "/Driver.bytes", key "Driver".
class AIDriverController {
public:
    static constexpr const char* File = "/Driver.bytes";
    static constexpr const char* Key = "Driver";
    static AIDriverController& instance();

    AIDriverContainer driverContainer;
    // A missing or unreadable file or key gives an empty container.
    void LoadDriverData();
    drift::FileStatus WriteDriverData();
    drift::FileStatus CreateNewDrivers() { return WriteDriverData(); }
    // Tests: a fresh holder.
    static void ResetForTests();
};

// The database builder's scene component: hands each driver of "/Driver.bytes"
// up to MAX_RACE_RECORD unassigned recordings of its car per track from
// "/RecordingData_RecordPlay.bytes", writes the assigned sets to
// "/RecordingData_DB.bytes" and the drivers to "/Driver_DB.bytes".
class RecordingData_DB_Builder : public drift::Component {
public:
    static constexpr const char* DriverDbFile = "/Driver_DB.bytes";
    static const std::vector<std::string>& tracks();

    int MAX_RACE_RECORD = 5;

    void Awake() override;
    void OnClickLoad();

    const AIDriverContainer& driverContainer() const { return _driverContainer; }
    // The list as ShuffleRecord leaves it (exposed for its own cases).
    static void ShuffleRecord(std::vector<int>& list);

private:
    void LoadAllAndResetRecording();
    void SettingDriver(AIDriver& driver);
    std::vector<int> LoadRecord(const std::string& track, const std::string& carId) const;
    void SetDriver(const std::string& track, const std::string& key, const std::string& id);
    drift::FileStatus WriteDriverData();

    std::unique_ptr<AIRecordingFile> _aiRecordingFile_RecordPlay;
    std::unique_ptr<AIRecordingFile> _aiRecordingFile_DB;
    AIDriverContainer _driverContainer;
    std::map<std::string, AIRecording> _dicAIRecording_RecordPlay;
    std::map<std::string, AIRecording> _dicAIRecording_DB;
};

// Files the player's own recording of the selected track into "/RecordingData.bytes".
class ReplayWritor {
public:
    static ReplayWritor& instance();
    // The data table's track of the race state's selected track key, and its own recording.
    void MakeData();
    void SaveReplay();

private:
    std::string _trackName;
    std::shared_ptr<RecordingData> _replayData = std::make_shared<RecordingData>();
};

// A recording as text; nothing uses it.
struct RecordingDataJson {
    std::string data;
    RecordingDataJson() = default;
    explicit RecordingDataJson(std::string d) : data(std::move(d)) {}
};

// Bot statistics per track.
struct UB_AIRecord {
    std::string PlayFabId;
    int StatVal = 0;
    UB_AIRecord() = default;
    UB_AIRecord(std::string id, int value) : PlayFabId(std::move(id)), StatVal(value) {}
};
DRIFT_RECORD(UB_AIRecord, PlayFabId, StatVal)
struct UB_AITrack {
    int TrackId = 0;
    std::string StatName;
    std::vector<UB_AIRecord> Records;
};
DRIFT_RECORD(UB_AITrack, TrackId, StatName, Records)
struct UB_AIData {
    std::vector<UB_AITrack> Tracks;
};
DRIFT_RECORD(UB_AIData, Tracks)
