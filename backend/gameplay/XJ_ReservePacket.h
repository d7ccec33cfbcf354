#pragma once
#include <memory>
#include <string>

#include "backend/data/RecordingData.h"

// The flags of the next reserved progress save (one instance: the race state's reservePacket).
// Only a reserved save that went through resets them.
class XJ_ReservePacket {
public:
    // The next user-data write shows the network-busy overlay.
    bool showBusy = false;
    // The next reserved save includes the progress record.
    bool playData = false;

    void Reset() {
        showBusy = false;
        playData = false;
    }
};

// A finished race handed to the reserved save: the track's replay key (`rpKey`) and the
// player's recording of the race (an empty recording when constructed).
struct XJ_RacingResultData {
    std::string replayKey;
    std::shared_ptr<RecordingData> myRecordindData = std::make_shared<RecordingData>();
};
