/*
 * Reads and writes one keyed save file that holds the bot list under TAG_USER and a recording list
 * under each track name. Nothing is cached: a change loads the whole record of its key, alters the
 * copy and saves it back under that key. ReplayStep works on top of this, taking the entry in use
 * from both lists as a pair and then advancing both stored indices, so progress lives in the file
 * while the step itself remembers only what it last took.
 */
#include "tools/bots/RecodingFile.h"

#include <algorithm>

#include "app/data/DataTable.h"
#include "app/store/PF_GameData.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/trace/Trace.h"
#include "race/recording/RecordingParser.h"
#include "tools/bots/BotToast.h"

using drift::Json;
using drift::KeyedSaveFile;

std::string FileUserData::PlayfabId() const {
    return useIndex >= 0 && useIndex < static_cast<int>(userList.size()) ? userList[useIndex].playfabId : "";
}
std::string FileUserData::DisplayName() const {
    return useIndex >= 0 && useIndex < static_cast<int>(userList.size()) ? userList[useIndex].displayName : "";
}
// The pointer goes into recodingList, so it holds only as long as this record lives and its list
// is not changed.
const RecordingData* FileRecodingData::UseRecordingData() const {
    return useIndex >= 0 && useIndex < static_cast<int>(recodingList.size()) ? &recodingList[useIndex] : nullptr;
}

std::string RecodingFile::FullPath() const { return (drift::Folders::PersistentDataPath() / File).string(); }

FileRecodingData RecodingFile::GetFileRecodingData(const std::string& strTrack) const {
    FileRecodingData fresh;
    fresh.trackInfo = strTrack;
    // The record is read field by field so that each recording passes RecordingParser by itself: a
    // refused entry costs a warning, not the whole list. A method that saves this result back also
    // drops the refused entries from the file.
    auto json = KeyedSaveFile::LoadJson(strTrack, FullPath());
    if (!json || !json->is_object()) return fresh;
    FileRecodingData out;
    if (auto name = json->find("trackInfo"); name != json->end() && name->is_string()) out.trackInfo = name->get<std::string>();
    if (auto index = json->find("useIndex"); index != json->end() && index->is_number_integer()) out.useIndex = index->get<int>();
    if (auto list = json->find("recodingList"); list != json->end() && list->is_array())
        for (const Json& entry : *list) {
            std::string why;
            if (auto recording = RecordingParser::FromJson(entry, {}, &why))
                out.recodingList.push_back(*recording);
            else
                drift::Trace::Warning("stepper recording of " + strTrack + " left out: " + why);
        }
    return out;
}

std::optional<FileUserData> RecodingFile::GetFileUserData() const {
    auto users = KeyedSaveFile::TryLoad<FileUserData>(TAG_USER, FullPath());
    if (!users) return std::nullopt;
    return std::move(users).Value();
}

void RecodingFile::IncreaseReplayUseIndex(const std::string& trackName) const {
    FileRecodingData data = GetFileRecodingData(trackName);
    // Stops at the last entry: with 3 recordings the stored index goes 0, 1, 2, 2. An empty list
    // stores -1, which UseRecordingData answers with null.
    data.useIndex = std::min(static_cast<int>(data.recodingList.size()) - 1, data.useIndex + 1);
    KeyedSaveFile::Save(trackName, data, FullPath());
}

void RecodingFile::IncreaseUserDataUseIndex() const {
    std::optional<FileUserData> users = GetFileUserData();
    if (!users) return;
    users->useIndex = std::min(static_cast<int>(users->userList.size()) - 1, users->useIndex + 1);
    KeyedSaveFile::Save(TAG_USER, *users, FullPath());
}

void RecodingFile::SaveReplay(const std::string& trackName, const RecordingData& replay) const {
    FileRecodingData data = GetFileRecodingData(trackName);
    const int version = PF_GameData::GameContents.RecordVersion;
    // Other versions go first, so the search for an equal record sees only current ones. Removing
    // the match before appending moves a repeated record to the end: A, B saved with A again
    // becomes B, A. The use index is left as it was.
    std::erase_if(data.recodingList, [&](const RecordingData& r) { return r.version != version; });
    auto same = std::find_if(data.recodingList.begin(), data.recodingList.end(),
                             [&](const RecordingData& r) { return r.record == replay.record; });
    if (same != data.recodingList.end()) data.recodingList.erase(same);
    data.recodingList.push_back(replay);
    KeyedSaveFile::Save(trackName, data, FullPath());
}

std::string RecodingFile::ReadData(const std::string& tag) const {
    auto text = KeyedSaveFile::TryLoad<std::string>(tag, FullPath());
    // A failed load and a stored empty text both come back as an empty string.
    return text ? text.Value() : std::string();
}

drift::FileStatus RecodingFile::WriteData(const std::string& tag, const std::string& data) const {
    return KeyedSaveFile::Save(tag, data, FullPath());
}

void RecodingFile::InitUserData() const {
    // A new FileUserData starts at index 0, so this replaces the list and also restarts the
    // stepping through it.
    FileUserData users;
    users.userList = BuiltInBots();
    KeyedSaveFile::Save(TAG_USER, users, FullPath());
}

std::vector<FileUserInfo> RecodingFile::BuiltInBots() {
    // The first 25 of the league's bots the content seeds on the service, in the
    // file's order. The service gives their backend ids when it seeds them, so an
    // entry's id is the custom id the bot signs in with.
    std::vector<FileUserInfo> out;
    auto text = drift::File::ReadText(std::string(DRIFT_CONTENT_DIR) + "/title/bots.json");
    if (!text) return out;
    auto json = drift::ParseJson(text.Value());
    if (!json || !json->is_object() || !json->contains("Bots") || !(*json)["Bots"].is_array()) return out;
    for (const Json& bot : (*json)["Bots"]) {
        // Counts the entries taken, not those visited, so a skipped non-object does not use up one
        // of the 25 places.
        if (out.size() == BuiltInBotCount) break;
        if (!bot.is_object()) continue;
        out.push_back({bot.value("CustomId", std::string()), bot.value("DisplayName", std::string())});
    }
    return out;
}

bool ReplayStep::LoadReplayData(const RecodingFile& file, const std::string& trackKey) {
    recording.reset();
    std::optional<FileUserData> users = file.GetFileUserData();
    if (!users) {
        bot_tools::Toast("[LoadReplayData] no \"TagUser\" in " + std::string(RecodingFile::File));
        return false;
    }
    FileRecodingData records = file.GetFileRecodingData(trackKey);
    if (users->userList.empty() || records.recodingList.empty()) {
        bot_tools::Toast("[LoadReplayData] empty list: users " + std::to_string(users->userList.size()) +
                         ", recordings " + std::to_string(records.recodingList.size()));
        return false;
    }
    // The stored indices stay on the last entry, so an index that has not moved past the one last
    // taken means that its list is used up. With 2 recordings and 3 users, the calls take 0/0 and
    // 1/1; the third finds the recording index still at 1 and returns false without a toast. The
    // shorter list sets the number of pairs.
    if (_lastUseIndexReplay >= records.useIndex || _lastUseIndexUser >= users->useIndex) return false;
    // An index past the end gets through the comparison above, for example 5 in a list of 3, so
    // the range is tested here before anything is taken.
    const RecordingData* taken = records.UseRecordingData();
    if (!taken || users->useIndex < 0 || users->useIndex >= static_cast<int>(users->userList.size())) {
        bot_tools::Toast("[LoadReplayData] use index outside the list");
        return false;
    }
    // Copied, because taken points into the local records, which end with this call.
    recording = *taken;
    playfabId = users->PlayfabId();
    displayName = users->DisplayName();
    // The indices remembered are the ones just taken; the two calls below advance only the stored
    // ones.
    _lastUseIndexReplay = records.useIndex;
    _lastUseIndexUser = users->useIndex;
    file.IncreaseReplayUseIndex(trackKey);
    file.IncreaseUserDataUseIndex();
    return true;
}
