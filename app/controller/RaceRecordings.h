#pragma once
#include <memory>
#include <string>

#include "backend/data/RecordingData.h"

// The recordings the race starts hand to the race: the player's own stored ghost of a track,
// an empty ghost, and a story race's opponent. They are read by the race's replay files above
// the application frame, which install themselves with SetCurrent; until then there are none
// (the starts race an empty ghost and no tutorial opponent).
class RaceRecordings {
public:
    virtual ~RaceRecordings() = default;
    // The player's stored run under the track's leaderboard key, or none.
    virtual std::shared_ptr<RecordingData> GetRecodingData(const std::string& lbKey) = 0;
    // A recording with no input, levels 0.
    virtual std::shared_ptr<RecordingData> CreateMyRecordingData(const std::string& displayName,
                                                                 const std::string& carId) = 0;
    // The tutorial opponent stored under `keyName`, looked up by the track key, or none.
    virtual std::shared_ptr<RecordingData> GetTutorialRecodingData(const std::string& keyName,
                                                                   const std::string& trackKey) = 0;

    static RaceRecordings* Current();
    static void SetCurrent(std::shared_ptr<RaceRecordings> recordings);
};
