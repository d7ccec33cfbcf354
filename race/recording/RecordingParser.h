#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/json/JsonRecord.h"
#include "backend/data/RecordingData.h"

// The one reader of recordings that come from outside the race: a rival's
// replay from the backend, the local ghost file, the tutorial replays and the
// tools' files. What it refuses is "no recording", never a crash: text that is
// not a recording, text longer than the service stores (Parse), negative,
// non-finite or decreasing times, negative or non-finite positions, a version
// outside 0 to the game's RecordVersion, a car the data table does not know,
// event codes outside 1 to 5, more than MaxFrames events.
class RecordingParser {
public:
    static constexpr size_t MaxFrames = 10000;

    // Whether the data table knows a car id; none: the data table's car dictionary.
    using KnownCar = std::function<bool(const std::string& carId)>;

    static std::shared_ptr<RecordingData> Parse(const std::string& text, const KnownCar& knownCar = {},
                                                std::string* why = nullptr);
    static std::shared_ptr<RecordingData> FromJson(const drift::Json& json, const KnownCar& knownCar = {},
                                                   std::string* why = nullptr);
    // The checks alone, on a recording already read.
    static bool Check(const RecordingData& data, const KnownCar& knownCar = {}, std::string* why = nullptr);
};
