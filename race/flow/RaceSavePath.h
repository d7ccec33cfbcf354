#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backend/data/RecordingData.h"

// The finished race handed over for saving: the track's replay key and the
// player's recording of the race.
struct XJ_RacingResultData {
    std::string replayKey;
    std::shared_ptr<RecordingData> myRecordindData;
};

// Where the race result goes to the backend: the one seam between the race
// flow and the progress saves. The player-data controller installs itself here
// (`SetCurrent`); until it does, the default path is signed out and saves
// nothing, so a ranked goal computes and shows its result without a save.
class RaceSavePath {
public:
    virtual ~RaceSavePath() = default;

    // The backend client is signed in.
    virtual bool IsSignedIn() const = 0;
    // Counts the race, saves the progress record and uploads the recording as
    // public user data under result.replayKey; `onSaved` runs only after the
    // backend accepted the save.
    virtual void UpdatePlayerDataRecord(const XJ_RacingResultData& result, std::function<void()> onSaved) = 0;
    // Posts the statistics in one call (and keeps them as the loaded values).
    virtual void UpdateUserStatistics(const std::map<std::string, int>& statistics) = 0;

    static RaceSavePath& Current();
    // Null puts the signed-out default back.
    static void SetCurrent(std::shared_ptr<RaceSavePath> path);
};
