/*
 * Connects the replay loaders to the RaceRecordings interface and prepares a ranked race from
 * shipped data. The prepared race is not returned: the track key and the rival go into
 * PF_GamePlay's shared state.
 */
#include "race/flow/RaceStart.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "app/controller/RaceRecordings.h"
#include "app/data/DataTable.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/fs/Folders.h"
#include "platform/trace/Trace.h"
#include "race/recording/Recording.h"
#include "race/recording/RecordingParser.h"
#include "race/replay/ReplayRecording.h"

using namespace drift;

namespace {

// Only forwards to the replay code and holds no state, so the one instance installed by
// InstallRecordings can serve all race starts.
class ReplayFileRecordings : public RaceRecordings {
public:
    std::shared_ptr<RecordingData> GetRecodingData(const std::string& lbKey) override {
        return ReplayRecording::GetRecodingData(lbKey);
    }
    std::shared_ptr<RecordingData> CreateMyRecordingData(const std::string& displayName,
                                                         const std::string& carId) override {
        return EmptyRecordingCreator::CreateMyRecordingData(displayName, carId);
    }
    std::shared_ptr<RecordingData> GetTutorialRecodingData(const std::string& keyName,
                                                           const std::string& trackKey) override {
        return TutorialReplayRecording::GetRecodingData(keyName, trackKey);
    }
};

// Null when the file can't be opened; otherwise whatever the parser makes of the text.
std::shared_ptr<RecordingData> ShippedRival(const std::string& trackName) {
    std::ifstream in(Folders::ContentRoot() / "race" / "rivals" / (trackName + ".json"));
    if (!in) return nullptr;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return RecordingParser::Parse(text);
}

} // namespace

void RaceStart::InstallRecordings() { RaceRecordings::SetCurrent(std::make_shared<ReplayFileRecordings>()); }

bool RaceStart::PrepareRankedRace(int trackKey, std::string* why) {
    // The table is checked before anything is written, so a refused start leaves the earlier track
    // and rival selected.
    const data_TrackInfo* track = DataTable::Instance()->GetTrack(trackKey);
    if (!track) {
        if (why) *why = "no track " + std::to_string(trackKey) + " in the data table";
        DRIFT_TRACE("race start refused: no track " + std::to_string(trackKey));
        return false;
    }
    PF_GamePlay::selectedTrackKey = trackKey;
    // A track without a rival file still counts as prepared; the competitor is then set from a
    // null recording.
    PF_GamePlay::UpdateRecordingDataCompetitor(ShippedRival(track->trackName));
    return true;
}
