// Exact re-simulation: a recording fed back through the drift button gives
// the same events, totalTime and record. The shipped recordings
// (the rivals of the race scenes, the story replays and the league's bots,
// written by make-recordings) replay exactly too.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "FlowFixture.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "race/recording/RecordingParser.h"
#include "race/replay/Resimulator.h"
#include "race/replay/ShippedRecordings.h"
#include "race/replay/ReplayRecording.h"
#include "race/track/TrackFile.h"

using namespace racetest;

namespace {

// Covers just what the cases vary: star goes to the owned car, expert and turbo to the context.
// Everything else stays at one fixed value.
RaceContext GameContext(int star, bool expert, bool turbo) {
    RaceContext c;
    c.carSpec = QV_O_CarSpecData{};
    c.carStats = QV_CarStats{};
    QV_O_CarItem car;
    car.carId = "car_001";
    car.star = star;
    c.ownedCar = car;
    c.maxLevel = 5;
    c.expertMode = expert;
    c.startBoost = turbo;
    return c;
}

bool Bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Times and distances must agree bit for bit, so even a last-digit rounding difference fails. The
// size check is fatal because the loop indexes both lists, but it leaves only this helper: the
// calling test goes on.
void ExpectSame(const RecordingData& a, const RecordingData& b) {
    EXPECT_TRUE(Bits(a.totalTime, b.totalTime)) << a.totalTime << " vs " << b.totalTime;
    EXPECT_EQ(a.record, b.record);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t k = 0; k < a.frames.size(); ++k) {
        EXPECT_EQ(a.frames[k].i, b.frames[k].i) << k;
        EXPECT_TRUE(Bits(a.frames[k].t, b.frames[k].t)) << k;
        EXPECT_TRUE(Bits(a.frames[k].d, b.frames[k].d)) << k;
    }
}

// The comparison yields 0 or 1, so the sum is the number of events with this code.
int Count(const RecordingData& r, int code) {
    int n = 0;
    for (const auto& e : r.frames) n += e.i == code;
    return n;
}

} // namespace

// Each case is driven once by a driver style to get a recording, which is then run again on the
// same spline, context and lap count. The second result must equal the first.
TEST_F(FlowTest, ResimulationGivesBackTheSameRace) {
    auto track = TrackFile::LoadTrack("ScKVD_011");
    ASSERT_TRUE(track) << track.Error().Text();
    BezierSolution::BezierSpline* spline = track.Value().Build();
    struct Case {
        const char* name;
        RaceContext context;
        Resimulator::DriverStyle style;
    } cases[] = {
        {"normal", GameContext(1, false, false), {}},
        {"expert with spins", GameContext(1, true, false), {30, false}},
        {"3-star turbo start, super boosts", GameContext(3, false, true), {0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = Resimulator::Drive(c.style, spline, c.context, 2);
        ASSERT_TRUE(drive);
        // Two nearly empty recordings would match trivially, so the drive must have produced a
        // real list of events first.
        EXPECT_GT(drive->frames.size(), 10u);
        auto again = Resimulator::Run(*drive, spline, c.context, 2);
        ASSERT_TRUE(again);
        ExpectSame(*drive, *again);
        // Without at least one event of code 4, the expert case would pass without replaying what
        // it is there for.
        if (c.context.expertMode) {
            EXPECT_GT(Count(*drive, 4), 0);
        }
        // A turbo start must be the very first event, code 3 at exactly time zero.
        if (c.context.startBoost) {
            EXPECT_EQ(drive->frames[0].i, 3);
            EXPECT_EQ(drive->frames[0].t, 0.0f);
        }
    }
}

// The shipped recordings (make-recordings writes them) read, and every one
// replays to a goal on its track with the same time and record: the race
// scenes' rivals, the story rivals and every bot on every track.
TEST_F(FlowTest, EveryShippedRecordingReplaysToAGoalOnItsTrack) {
    const std::string content = DRIFT_SOURCE_DIR "/content";
    auto table = drift::KeyedSaveFile::TryLoad<data_GameData>(data_GameData::TAG_GAME_DATA,
                                                               content + "/Resources/" + data_GameData::DATA_FILE);
    ASSERT_TRUE(table);
    // The shared table is filled as well, since the track lookup for the lessons goes through it
    // and not through the local table.
    DataTable::Instance()->data = table.Value();
    std::string error;
    ShippedRecordings::CarData cars = ShippedRecordings::ReadCarData(content, &error);
    ASSERT_TRUE(error.empty()) << error;
    // Takes the recording as text, so the size limit is measured on what is really stored. A
    // failed ASSERT in the lambda leaves only the lambda, and the loops carry on with the next
    // recording.
    auto replays = [&](const std::string& text, const std::string& trackName, const RaceContext& context) {
        auto rec = RecordingParser::Parse(text);
        ASSERT_TRUE(rec) << trackName;
        EXPECT_LE(text.size(), 9900u);   // the upload limit of a recording
        // The stored record must follow from the stored time, so the two can't drift apart in a
        // file.
        EXPECT_EQ(rec->record, KelConstants::GetLeaderBoardValue(rec->totalTime));
        EXPECT_GT(rec->record, 0);   // inside the record range: under the longest race time
        auto track = TrackFile::LoadTrack(trackName);
        ASSERT_TRUE(track);
        BezierSolution::BezierSpline* spline = track.Value().Build();
        auto again = Resimulator::Run(*rec, spline, context, ShippedRecordings::kLaps);
        // Destroyed before the check below, which may return early; otherwise a failed replay
        // would leave its spline in the scene for the recordings that follow.
        drift::Engine::DestroyImmediate(spline->gameObject());
        ASSERT_TRUE(again) << "no goal on " << trackName;
        ExpectSame(*rec, *again);
    };

    for (const data_TrackInfo& track : table.Value().trackInfoList) {
        SCOPED_TRACE(track.trackName);
        // A file that can't be opened gives an empty text here, not an exception, so the failure
        // surfaces in the checks on the text.
        std::ifstream in(content + "/race/rivals/" + track.trackName + ".json");
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        replays(text, track.trackName, GameContext(2, false, false));
    }

    for (const data_Tutorial& lesson : table.Value().tutorialInfoList) {
        // A lesson without a replay has nothing to check.
        if (lesson.replay.empty()) continue;
        SCOPED_TRACE(lesson.key);
        const data_TrackInfo* track = DataTable::Instance()->GetTrack(lesson.trackName);
        ASSERT_NE(track, nullptr);
        auto rec = TutorialReplayRecording::GetRecodingData(lesson.replay, track->lbKey);
        ASSERT_TRUE(rec);
        // The car is rebuilt from the recording itself. Its one stored level, lvSpeed, serves for
        // both speed and acceleration; with other levels the car would not be the one that was
        // recorded.
        QV_O_CarItem car;
        car.carId = rec->carId;
        car.star = 1;
        car.lvSpeed = car.lvAccel = rec->lvSpeed;
        replays(drift::ToJsonText(*rec), lesson.trackName, ShippedRecordings::ContextFor(car, cars));
    }

    std::ifstream in(content + "/title/bots.json");
    auto bots = drift::ParseJson(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(bots);
    const auto expected = ShippedRecordings::Bots(table.Value());
    // Fatal, because the file's bots and the expected ones are paired by index below.
    ASSERT_EQ(bots.Value()["Bots"].size(), expected.size());
    std::set<int> tiers;
    for (size_t b = 0; b < expected.size(); ++b) {
        const drift::Json& bot = bots.Value()["Bots"][b];
        SCOPED_TRACE(bot["CustomId"].get<std::string>());
        EXPECT_EQ(bot["CustomId"], expected[b].customId);
        EXPECT_EQ(bot["LeaguePoints"], expected[b].leaguePoints);
        // A set keeps each tier id once, so its size is the number of different tiers reached: ids
        // 1, 1 and 2 would count as two.
        tiers.insert(data_LeagueTierInfo::GetTierInfo(expected[b].leaguePoints)->id);
        for (const data_TrackInfo& track : table.Value().trackInfoList) {
            // The key must exist before the recording is read through it in the lines below.
            ASSERT_TRUE(bot["Recordings"].contains(track.rpKey)) << track.rpKey;
            replays(drift::DumpJson(bot["Recordings"][track.rpKey]), track.trackName,
                    ShippedRecordings::ContextFor(expected[b].car, cars));
            // The bot's record for the track is stored apart from its recording, and the two must
            // agree.
            EXPECT_EQ(bot["Records"][track.lbKey], bot["Recordings"][track.rpKey]["record"]);
        }
    }
    EXPECT_EQ(tiers.size(), table.Value().leagueTierInfoList.size());   // bots in every tier
}
