#pragma once
#include <optional>
#include <string>
#include <vector>

#include "backend/data/RecordingData.h"
#include "platform/fs/FileResult.h"
#include "platform/json/JsonRecord.h"

// The replay stepper's file "RecodingData.bytes" (persistent data folder): the
// bot accounts under "TagUser" and, under each track key, the recordings to
// credit to them, each list with the index of the entry in use.
struct FileUserInfo {
    std::string playfabId;
    std::string displayName;
};
DRIFT_RECORD(FileUserInfo, playfabId, displayName)

struct FileUserData {
    int useIndex = 0;
    std::vector<FileUserInfo> userList;
    // The entry in use; empty texts when the index is outside the list.
    std::string PlayfabId() const;
    std::string DisplayName() const;
};
DRIFT_RECORD(FileUserData, useIndex, userList)

struct FileRecodingData {
    std::string trackInfo;
    int useIndex = 0;
    std::vector<RecordingData> recodingList;
    // The recording in use; none when the index is outside the list.
    const RecordingData* UseRecordingData() const;
};
DRIFT_RECORD(FileRecodingData, trackInfo, useIndex, recodingList)

class RecodingFile {
public:
    static constexpr const char* File = "RecodingData.bytes";
    static constexpr const char* TAG_USER = "TagUser";

    std::string FullPath() const;
    // The record under the key; a new one whose trackInfo is the key when the
    // file or the key is missing or unreadable. Recordings the race's bounded
    // reader refuses are left out.
    FileRecodingData GetFileRecodingData(const std::string& strTrack) const;
    // The bot list; none when the file or "TagUser" is missing or unreadable.
    std::optional<FileUserData> GetFileUserData() const;
    // Advance the use index, stopping at the last entry, and store it back.
    void IncreaseReplayUseIndex(const std::string& trackName) const;
    void IncreaseUserDataUseIndex() const;
    // Drops recordings of other versions and the one of an equal record, then appends.
    void SaveReplay(const std::string& trackName, const RecordingData& replay) const;
    std::string ReadData(const std::string& tag) const;
    drift::FileStatus WriteData(const std::string& tag, const std::string& data) const;
    static constexpr size_t BuiltInBotCount = 25;
    // The first 25 bots of the content's league (content/title/bots.json) under "TagUser", index 0.
    void InitUserData() const;
    static std::vector<FileUserInfo> BuiltInBots();
};

// One pair of a bot account and a recording, stepped through the file by both
// stepper controllers; each remembers the indices it last took (−1 at first).
struct ReplayStep {
    int _lastUseIndexReplay = -1;
    int _lastUseIndexUser = -1;
    std::optional<RecordingData> recording;
    std::string playfabId, displayName;
    // False (recording cleared) when a list is used up; a missing "TagUser" or
    // file, or an empty list, toasts why and gives false too.
    bool LoadReplayData(const RecodingFile& file, const std::string& trackKey);
};
