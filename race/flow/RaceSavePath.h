#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backend/gameplay/XJ_ReservePacket.h"

// Where the race result goes to the backend: the one seam between the race
// flow and the progress saves. Signed in (the backend client holds a session),
// the default path is the player-data controller's race save and the statistics
// write; signed out it saves nothing, so a ranked goal computes and shows its
// result without a save. Tests put their own path in with `SetCurrent`.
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
