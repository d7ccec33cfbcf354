#include "race/flow/RaceStart.h"

#include <fstream>
#include <iterator>

#include "app/boot/GameContainer.h"
#include "app/data/DataTable.h"
#include "app/overlay/GameplayChannels.h"
#include "app/scene/SceneController.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Core.h"
#include "platform/fs/Folders.h"
#include "platform/trace/Trace.h"
#include "race/recording/Recording.h"
#include "race/recording/RecordingParser.h"
#include "race/replay/ReplayRecording.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

bool Fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    DRIFT_TRACE("race start refused: " + reason);
    return false;
}

std::shared_ptr<RecordingData> ShippedRival(const std::string& trackName) {
    std::ifstream in(Folders::ContentRoot() / "race" / "rivals" / (trackName + ".json"));
    if (!in) return nullptr;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return RecordingParser::Parse(text);
}

void BeginRace(int trackKey, UB_RACE_TYPE type) {
    PF_GamePlay::RaceResult = UB_RACE_RESULT::None;
    PF_GamePlay::RaceType = type;
    PF_GamePlay::RaceResult_LP_Point = 0;
    PF_GamePlay::maxLapCount = 2;
    PF_GamePlay::selectedTrackKey = trackKey;
}

} // namespace

bool RaceStart::PrepareRankedRace(int trackKey, std::string* why) {
    const data_TrackInfo* track = DataTable::Instance()->GetTrack(trackKey);
    if (!track) return Fail(why, "no track " + std::to_string(trackKey) + " in the data table");
    BeginRace(trackKey, UB_RACE_TYPE::Tournament);
    PF_GamePlay::UpdateRecordingDataCompetitor(ShippedRival(track->trackName));
    return true;
}

bool RaceStart::PrepareRally(int trackKey, std::string* why) {
    const data_TrackInfo* track = DataTable::Instance()->GetTrack(trackKey);
    if (!track) return Fail(why, "no track " + std::to_string(trackKey) + " in the data table");
    BeginRace(trackKey, UB_RACE_TYPE::Rally);
    PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
    PF_GameData::ResetCompetitorInfo();
    auto opponent = PF_GamePlay::RecordingDataRally(trackKey);
    if (!opponent) opponent = ReplayRecording::GetRecodingData(track->lbKey);
    if (!opponent) {
        opponent = EmptyRecordingCreator::CreateMyRecordingData("Ghost", PF_PlayerData::PlayerCarId);
        if (const QV_O_CarItem* car = PF_PlayerData::GetCarItem(PF_PlayerData::PlayerCarId)) {
            opponent->lvSpeed = car->lvSpeed;
            opponent->lvAccel = car->lvAccel;
        }
    }
    PF_GamePlay::UpdateRecordingDataExplore(trackKey, opponent);
    return true;
}

bool RaceStart::RequestTrackScene(float delay) {
    const data_TrackInfo* track = DataTable::Instance()->GetTrack(PF_GamePlay::selectedTrackKey);
    GameObject* g = Engine::FindWithTag(GameContainer::GAME_CONTROLLER_TAG);
    SceneController* scenes = g ? g->GetComponent<SceneController>() : nullptr;
    if (!track || !scenes) return false;
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy);
    OverlayChannel::RaiseGameplayEvent(Types::VSPreload);
    return scenes->RequestSceneChange(track->trackName, delay);
}
