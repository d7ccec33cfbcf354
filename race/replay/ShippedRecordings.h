#pragma once
#include <string>
#include <vector>

#include "backend/data/RecordingData.h"
#include "backend/data/data_GameData.h"
#include "platform/json/JsonRecord.h"
#include "race/car/RaceContext.h"
#include "race/replay/Resimulator.h"

// The recordings the game ships, all made by driving the race simulation
// (Resimulator::Drive) on the shipped tracks with the title's car data:
// - the race scenes' rivals, content/race/rivals/<trackName>.json;
// - the story rivals' replays, "ES/TX064XB70FU17C4U17B5FU20C.bytes" in the
//   resources: one set per replay key the data table's lessons name, keyed by
//   the lesson track's lbKey;
// - the league's bots, content/title/bots.json, which `drift-backend
//   seed-bots` puts on the service (display names with country codes, league
//   points over every tier, a car, and a recording and record per track).
// Written by the make-recordings tool; the race tests replay every one.
namespace ShippedRecordings {

// The title data the cars are driven with ("CarSpec", "CarStats", "GameContents").
struct CarData {
    QV_O_CarSpecData carSpec;
    std::vector<QV_CarStats> carStats;
    QV_GameContents gameContents;
};
// Reads them from <content>/title/title-data.json (empty on a read fault, with `error` set).
CarData ReadCarData(const std::string& contentDir, std::string* error = nullptr);

// One bot: who it is, its place in the league, its car and how well it drives.
struct Bot {
    std::string customId;
    std::string displayName;   // nickname "#" country code
    int leaguePoints = 0;
    QV_O_CarItem car;
    Resimulator::DriverStyle style;
};
// The league's bots, the same on every run: six per tier, weaker drivers and
// cars in the low tiers, stronger ones above.
std::vector<Bot> Bots(const data_GameData& table);

// The race context of a car as the race flow fills it for an owned car.
RaceContext ContextFor(const QV_O_CarItem& car, const CarData& data);

// The number of laps of a ranked race.
constexpr int kLaps = 2;

// A rival-like run on a track: the given driver and car, named, with the title's record version.
std::shared_ptr<RecordingData> DriveTrack(const std::string& trackName, const QV_O_CarItem& car,
                                          Resimulator::DriverStyle style, const std::string& displayName,
                                          const CarData& data);

// The bots file: {"Bots": [{"CustomId", "DisplayName", "LeaguePoints", "Car" (QV_O_CarItem),
// "Recordings": {rpKey: recording}, "Records": {lbKey: record}}]}. Tracks whose file cannot be
// read or whose run reaches no goal are named in `faults` and left out.
drift::Json MakeBots(const data_GameData& table, const CarData& data, std::vector<std::string>& faults);

} // namespace ShippedRecordings
