// Exact re-simulation: a recording fed back through the drift button gives
// the same events, totalTime and record. Also writes the shipped recordings
// (the rivals of the race scenes and the tutorial replay) with
// DRIFT_UPDATE_GOLDEN=1, and checks them otherwise.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "FlowFixture.h"
#include "race/recording/RecordingParser.h"
#include "race/replay/Resimulator.h"
#include "race/track/TrackFile.h"

using namespace racetest;

namespace {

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

int Count(const RecordingData& r, int code) {
    int n = 0;
    for (const auto& e : r.frames) n += e.i == code;
    return n;
}

} // namespace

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
        EXPECT_GT(drive->frames.size(), 10u);
        auto again = Resimulator::Run(*drive, spline, c.context, 2);
        ASSERT_TRUE(again);
        ExpectSame(*drive, *again);
        if (c.context.expertMode) {
            EXPECT_GT(Count(*drive, 4), 0);
        }
        if (c.context.startBoost) {
            EXPECT_EQ(drive->frames[0].i, 3);
            EXPECT_EQ(drive->frames[0].t, 0.0f);
        }
    }
}

TEST_F(FlowTest, ShippedRecordingsAreValid) {
    const bool update = std::getenv("DRIFT_UPDATE_GOLDEN") && std::string(std::getenv("DRIFT_UPDATE_GOLDEN")) == "1";
    const std::string content = DRIFT_SOURCE_DIR "/content";
    DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_001", "Car01"}, {"car_002", "Car02"}};
    drift::Json tutorial = drift::Json::object();
    for (const char* name : {"ScKVD_011", "ScKVD_021", "ScKVD_031"}) {
        SCOPED_TRACE(name);
        const std::string path = content + "/race/rivals/" + name + ".json";
        if (update) {
            auto track = TrackFile::LoadTrack(name);
            ASSERT_TRUE(track);
            auto rec = Resimulator::Drive({}, track.Value().Build(), GameContext(2, false, false), 2);
            ASSERT_TRUE(rec);
            rec->carId = "car_002";
            rec->displayName = "Rival";
            rec->version = 3;
            std::ofstream(path) << drift::DumpJson(drift::ToJson(*rec)) << "\n";
            if (std::string(name) == "ScKVD_011") {
                drift::Json set = drift::Json::object();
                set["trackName"] = "LB_ScKVD_011";
                set["version"] = 3;
                set["dicRecording"]["LB_ScKVD_011"] = drift::ToJson(*rec);
                tutorial["Tutorial_Race_1"] = drift::DumpJson(set);
            }
        }
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto rec = RecordingParser::Parse(text);
        ASSERT_TRUE(rec) << path;
        EXPECT_GT(rec->totalTime, 30.0f);
        EXPECT_EQ(rec->record, KelConstants::GetLeaderBoardValue(rec->totalTime));
    }
    if (update) std::ofstream(content + "/Resources/ES/TX064XB70FU17C4U17B5FU20C.bytes") << drift::DumpJson(tutorial, true) << "\n";
}
