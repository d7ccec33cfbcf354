/*
 * Keeps the state of the current race in static fields, so every caller works on one copy.
 * Recordings by track sit in two maps, filled by the update calls and read through one shared
 * lookup. There are two clears: one empties just these maps, the other also returns the flags,
 * results and single recordings to their starting values and is registered with the process reset.
 */
#include "backend/gameplay/PF_GamePlay.h"

#include "backend/data/QV_Data.h"
#include "platform/reset/ProcessReset.h"

namespace {
PF_GamePlay::Recording Lookup(const std::map<int, PF_GamePlay::Recording>& map, int trackKey) {
    // Uses find because operator[] would add an empty entry for each unknown track asked for.
    auto it = map.find(trackKey);
    return it == map.end() ? nullptr : it->second;
}
} // namespace

void PF_GamePlay::ResetData() {
    _recordingDataRallyDic.clear();
    _recordingDataMineDic.clear();
}

PF_GamePlay::Recording PF_GamePlay::RecordingDataMine(int trackKey) { return Lookup(_recordingDataMineDic, trackKey); }
PF_GamePlay::Recording PF_GamePlay::RecordingDataRally(int trackKey) { return Lookup(_recordingDataRallyDic, trackKey); }

// A null recording is stored too, and readers cannot tell it from a missing track.
void PF_GamePlay::UpdateRecordingDataMine(int trackKey, Recording data) { _recordingDataMineDic[trackKey] = std::move(data); }
void PF_GamePlay::UpdateRecordingDataExplore(int trackKey, Recording data) {
    _recordingDataRallyDic[trackKey] = std::move(data);
}

// Repeats the header's initial values by hand, so a new static field must be added here too or it
// keeps its value across a reset.
void PF_GamePlay::ResetStatics() {
    RaceType = UB_RACE_TYPE::Tournament;
    RaceResult = UB_RACE_RESULT::None;
    RaceResultForGold = UB_RACE_RESULT::None;
    RaceResult_LP_Point = 0;
    NeedUpdate_LeaderBoard = false;
    NeedUpdate_PlayerData = false;
    selectedTrackKey = 0;
    isRaceTime = false;
    isWin = false;
    isRestart = false;
    maxLapCount = 0;
    isLoadingInprogress = false;
    reservePacket = XJ_ReservePacket{};
    _recordingDataMineDic.clear();
    _recordingDataGhost = nullptr;
    _recordingDataCompetitor = nullptr;
    _recordingDataRallyDic.clear();
    _recordingDataTutorial = nullptr;
}

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_GamePlay::ResetStatics);
} // namespace

const std::string& PF_GamePlay::PlayerId() { return QV_Data::instance().playerId; }
