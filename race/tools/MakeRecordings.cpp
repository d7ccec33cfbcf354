// Writes the shipped recordings (see race/replay/ShippedRecordings.h) by
// driving every track of the shipped data table:
//   content/race/rivals/<trackName>.json, the story rivals' replays in
//   content/Resources/ES/TX064XB70FU17C4U17B5FU20C.bytes, and content/title/bots.json.
//   make-recordings [content-folder]   (default: the build's content folder)
// Run make-datatable first when the tracks or the cars changed.
#include <cstdio>
#include <map>
#include <filesystem>
#include <string>

#include "app/data/DataTable.h"
#include "platform/core/Core.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/reset/ProcessReset.h"
#include "race/replay/ShippedRecordings.h"
#include "race/track/TrackFile.h"

namespace fs = std::filesystem;
using namespace ShippedRecordings;

namespace {

// Writes one JSON file with a closing newline. A failure is printed here with its path, so callers
// only have to fold the result into their overall status.
bool Write(const fs::path& path, const drift::Json& value, bool pretty) {
    auto status = drift::File::WriteAtomic(path, drift::DumpJson(value, pretty) + "\n");
    if (!status) std::fprintf(stderr, "make-recordings: %s: %s\n", path.string().c_str(), status.Error().Text().c_str());
    return static_cast<bool>(status);
}

} // namespace

// Reads the data table and car data, drives the race rivals, then the story rivals, then the bots.
// Unreadable input ends the run at once with 1, while a failed track, lesson or write is reported
// and the rest still gets made.
int main(int argc, char** argv) {
    const fs::path content = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(DRIFT_CONTENT_DIR));
    drift::ProcessReset::Run();
    drift::FakeClock clock;
    drift::Folders::SetContentRoot(content);
    // Anything stored as persistent data during the drives goes to the temporary folder, away from
    // the content being written.
    drift::Folders::SetPersistentDataPath(fs::temp_directory_path());

    auto table = drift::KeyedSaveFile::TryLoad<data_GameData>(
        data_GameData::TAG_GAME_DATA, (content / "Resources" / data_GameData::DATA_FILE).string());
    if (!table) {
        std::fprintf(stderr, "make-recordings: the data table does not read: %s\n", table.Error().Text().c_str());
        return 1;
    }
    // The shared instance is filled before the first drive, for code that reads the table through
    // it instead of taking it as an argument.
    DataTable::Instance()->data = table.Value();
    std::string error;
    CarData cars = ReadCarData(content.string(), &error);
    // ReadCarData reports failure through the string, so the returned data may be used only while
    // that is empty.
    if (!error.empty()) {
        std::fprintf(stderr, "make-recordings: %s\n", error.c_str());
        return 1;
    }
    // Once false it stays false, as results are combined with &=. The right-hand side of &= is
    // evaluated regardless, so an earlier failure never suppresses a later write.
    bool ok = true;

    // The race scenes' rivals: a steady driver in a two-star starter car, with
    // the car model's own defaults (the first shipped rivals, unchanged).
    CarData plain;
    plain.gameContents = cars.gameContents;
    QV_O_CarItem rivalCar;
    rivalCar.carId = "car_001";
    rivalCar.star = 2;
    // Drives one track and returns its recording. The result is null both when the track file does
    // not load and when the drive produces nothing, and the caller treats the two alike.
    auto rivalOf = [&](const data_TrackInfo& track) {
        RaceContext c;
        c.carSpec = QV_O_CarSpecData{};
        c.carStats = QV_CarStats{};
        c.ownedCar = rivalCar;
        c.maxLevel = 5;
        c.gameContents = plain.gameContents;
        auto loaded = TrackFile::LoadTrack(track.trackName);
        if (!loaded) return std::shared_ptr<RecordingData>();
        BezierSolution::BezierSpline* spline = loaded.Value().Build();
        auto rec = Resimulator::Drive({}, spline, c, kLaps);
        // Build created a whole object tree for this track. It is removed before the result is
        // looked at, so a failed drive leaves no track behind for the next one either.
        drift::Engine::DestroyImmediate(spline->gameObject());
        if (rec) {
            // The drive used car_001, but the recording carries car_002 as its car.
            rec->carId = "car_002";
            rec->displayName = "Rival";
            rec->version = cars.gameContents.RecordVersion;
        }
        return rec;
    };
    // Holds only the tracks that succeeded, keyed by track name, because one of these recordings
    // is reused for the tutorial set below.
    std::map<std::string, std::shared_ptr<RecordingData>> rivals;
    for (const data_TrackInfo& track : table.Value().trackInfoList) {
        auto rec = rivalOf(track);
        if (!rec) {
            std::fprintf(stderr, "make-recordings: the rival reaches no goal on %s\n", track.trackName.c_str());
            ok = false;
            continue;
        }
        rivals[track.trackName] = rec;
        ok &= Write(content / "race" / "rivals" / (track.trackName + ".json"), drift::ToJson(*rec), false);
        std::printf("rival %s: %.2f s\n", track.trackName.c_str(), rec->totalTime);
    }

    // The story rivals: the developers' sample set, then one set per lesson replay key.
    drift::Json tutorial = drift::Json::object();
    // Indexing the map for a track that failed would insert a null pointer, which the conversion
    // to JSON would then dereference.
    if (rivals.count("ScKVD_011")) {
        drift::Json set = drift::Json::object();
        set["trackName"] = "LB_ScKVD_011";
        set["version"] = cars.gameContents.RecordVersion;
        set["dicRecording"]["LB_ScKVD_011"] = drift::ToJson(*rivals["ScKVD_011"]);
        // Each set is stored as JSON text inside the outer object, so a reader has to parse the
        // entry a second time.
        tutorial["Tutorial_Race_1"] = drift::DumpJson(set);
    }
    int story = 0;
    for (const data_Tutorial& lesson : table.Value().tutorialInfoList) {
        // Several lessons may share a replay key. The first one that yields a set decides it, and
        // a key already filled above is not driven again.
        if (lesson.replay.empty() || tutorial.contains(lesson.replay)) continue;
        const data_TrackInfo* track = nullptr;
        for (const auto& t : table.Value().trackInfoList)
            if (t.trackName == lesson.trackName) track = &t;
        if (!track) {
            std::fprintf(stderr, "make-recordings: lesson %s names no track\n", lesson.key.c_str());
            ok = false;
            continue;
        }
        // The first story rival is a match for a beginner, the next a little quicker.
        QV_O_CarItem car;
        car.carId = story == 0 ? "car_031" : "car_033";
        car.star = 1;
        // The level keeps rising with each story rival (1, 2, 3 and so on), while the car and
        // driving style below change only between the first and the second.
        car.lvSpeed = car.lvAccel = 1 + story;
        Resimulator::DriverStyle style;
        style.pressLateFrames = story == 0 ? 8 : 4;
        style.skipEveryZone = story == 0 ? 3 : 5;
        // Counted before the drive, so a rival that fails still uses up its place and the later
        // ones keep their cars and levels.
        ++story;
        auto rec = DriveTrack(track->trackName, car, style, "Rival", cars);
        if (!rec) {
            std::fprintf(stderr, "make-recordings: %s reaches no goal\n", lesson.replay.c_str());
            ok = false;
            continue;
        }
        drift::Json set = drift::Json::object();
        // The track's lbKey must appear both as the set's trackName and as the key in
        // dicRecording.
        set["trackName"] = track->lbKey;
        set["version"] = cars.gameContents.RecordVersion;
        set["dicRecording"][track->lbKey] = drift::ToJson(*rec);
        tutorial[lesson.replay] = drift::DumpJson(set);
        std::printf("story %s on %s: %.2f s\n", lesson.replay.c_str(), track->trackName.c_str(), rec->totalTime);
    }
    ok &= Write(content / "Resources" / "ES" / "TX064XB70FU17C4U17B5FU20C.bytes", tutorial, true);

    std::vector<std::string> faults;
    // Faults are collected rather than thrown: the bots that were made are still written, but any
    // fault makes the run end with 1.
    drift::Json bots = MakeBots(table.Value(), cars, faults);
    for (const auto& f : faults) std::fprintf(stderr, "make-recordings: bot %s\n", f.c_str());
    ok &= faults.empty();
    ok &= Write(content / "title" / "bots.json", bots, false);
    for (const auto& bot : bots["Bots"]) {
        // The average race time is printed as a quick check of each bot's pace; a bot without
        // recordings shows 0.0 instead of dividing by zero.
        double sum = 0;
        int n = 0;
        for (const auto& [key, rec] : bot["Recordings"].items()) {
            sum += rec["totalTime"].get<double>();
            ++n;
        }
        std::printf("bot %s %s (%d LP, %s): %.2f s a race\n", bot["CustomId"].get<std::string>().c_str(),
                    bot["DisplayName"].get<std::string>().c_str(), bot["LeaguePoints"].get<int>(),
                    bot["Car"]["carId"].get<std::string>().c_str(), n ? sum / n : 0.0);
    }
    return ok ? 0 : 1;
}
