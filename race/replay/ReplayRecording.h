#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/json/JsonRecord.h"
#include "backend/data/RecordingData.h"

// A replay set: one recording per track, keyed by the track's statistic key
// (lbKey), with the track and the record version of the most recent save. The
// version belongs to the whole set.
class ReplayRecording {
public:
    std::string trackName;
    int version = 0;
    std::map<std::string, RecordingData> dicRecording;

    // The JSON text of a set, read as outside input: text that is not a set is
    // the empty set, and a recording that fails the recording checks is left out.
    static ReplayRecording FromText(const std::string& text);
    std::string ToText() const;

    // The player's own stored run of a track from the ghost file: none without
    // an account id (guest, offline), for a set of another record version, or
    // when the track has no run.
    static std::shared_ptr<RecordingData> GetRecodingData(const std::string& trackName);
};
DRIFT_RECORD(ReplayRecording, trackName, version, dicRecording)

// The ghost file in the persistent data folder: each owner's set under the
// owner's backend player id.
class ReplayRecordingFile {
public:
    static constexpr const char* _file = "TX064XB70FU17C4U17B5FU20C.bytes";

    static ReplayRecording GetFileRecordingData(const std::string& ownerName);
    // Reads the owner's set, stamps it with trackName and version, replaces the
    // track's run and writes the owner's key back (the file made when missing).
    static bool SaveReplay(const std::string& owner, const std::string& trackName, int version,
                           const RecordingData& replay);
};

// The tutorial replays among the read-only resources (no version check).
class TutorialReplayRecordingFile {
public:
    static constexpr const char* _file = "ES/TX064XB70FU17C4U17B5FU20C.bytes";
    static ReplayRecording GetFileRecordingData(const std::string& keyName);
};

class TutorialReplayRecording {
public:
    // The run of trackName in the set stored under keyName, or none.
    static std::shared_ptr<RecordingData> GetRecodingData(const std::string& keyName, const std::string& trackName);
};
