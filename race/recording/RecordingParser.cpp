/*
 * Turns stored text into a recording, or refuses it with a reason. Parse limits the length and
 * reads the JSON, FromJson converts it to the data type, and Check tests the values; the first
 * failure ends the chain with null.
 */
#include "race/recording/RecordingParser.h"

#include <cmath>

#include "app/data/DataTable.h"
#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/json/JsonResult.h"
#include "platform/trace/Trace.h"

namespace {

// `why` may be null; the reason is traced either way. Returning false lets Check fail in one
// statement.
bool Fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    DRIFT_TRACE("recording refused: " + reason);
    return false;
}

} // namespace

bool RecordingParser::Check(const RecordingData& data, const KnownCar& knownCar, std::string* why) {
    // NaN compares false with everything, so the range test alone would let it through.
    if (!std::isfinite(data.totalTime) || data.totalTime < 0) return Fail(why, "totalTime out of range");
    if (data.frames.size() > MaxFrames) return Fail(why, "more than 10000 frames");
    if (data.version < 0 || data.version > PF_GameData::GameContents.RecordVersion)
        return Fail(why, "version " + std::to_string(data.version) + " outside 0 to " +
                             std::to_string(PF_GameData::GameContents.RecordVersion));
    // A given knownCar replaces the car table entirely; the table is asked only when none is
    // passed.
    const bool known = knownCar ? knownCar(data.carId) : DataTable::Instance()->carInfoDictionary().carIdToName.count(data.carId) != 0;
    if (!known) return Fail(why, "unknown car '" + data.carId + "'");
    for (size_t k = 0; k < data.frames.size(); ++k) {
        const InputInfo& e = data.frames[k];
        const std::string at = "frames[" + std::to_string(k) + "]";
        if (!std::isfinite(e.t) || e.t < 0) return Fail(why, at + ".t out of range");
        if (!std::isfinite(e.d) || e.d < 0) return Fail(why, at + ".d out of range");
        // The codes 1 to 5 are the INPUT_ constants of InputVCR.
        if (e.i < 1 || e.i > 5) return Fail(why, at + ".i not an event code");
        // Playback looks only at the event after its cursor, so a late one would hold back those
        // behind it. Equal times pass: 0.5 then 0.5 is accepted, 0.5 then 0.4 is refused.
        if (k > 0 && e.t < data.frames[k - 1].t) return Fail(why, at + ".t before the event ahead of it");
    }
    // `why` is left untouched on success, so callers should go by the result, not by the text.
    return true;
}

std::shared_ptr<RecordingData> RecordingParser::FromJson(const drift::Json& json, const KnownCar& knownCar,
                                                         std::string* why) {
    if (!json.is_object()) {
        Fail(why, "not an object");
        return nullptr;
    }
    auto read = drift::FromJson<RecordingData>(json);
    if (!read) {
        Fail(why, read.Error().Text());
        return nullptr;
    }
    auto data = std::make_shared<RecordingData>(std::move(read).Value());
    if (!Check(*data, knownCar, why)) return nullptr;
    return data;
}

std::shared_ptr<RecordingData> RecordingParser::Parse(const std::string& text, const KnownCar& knownCar,
                                                      std::string* why) {
    // The service stores no longer recording; a longer text did not come from it.
    if (text.size() > PF_PlayerData::kMaxReplayLength) {
        Fail(why, "longer than " + std::to_string(PF_PlayerData::kMaxReplayLength) + " characters");
        return nullptr;
    }
    // Reached only by text within the limit, so an overlong one costs no parsing.
    auto json = drift::ParseJson(text);
    if (!json) {
        Fail(why, json.Error().Text());
        return nullptr;
    }
    return FromJson(json.Value(), knownCar, why);
}
