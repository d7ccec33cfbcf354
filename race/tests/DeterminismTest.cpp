#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DemoRace.h"
#include "RaceFixture.h"
#include "platform/pool/Pools.h"

using namespace racetest;

namespace {

// Every frame's digest of the reference race, folded into one value.
struct RaceRun {
    std::vector<uint64_t> frames;
    uint64_t folded = 1469598103934665603ull;
    std::optional<RaceGoal> goal;
    int models = 0;     // cars showing a model
    size_t skidMarks = 0; // marks the race laid (all despawned or still on the road)
};

RaceRun RunReference(bool presentation, bool models = false) {
    drift::Engine::Reset();
    DemoRace race;
    race.Start(3, presentation, 2, models);
    RaceRun run;
    race.RunToGoal([&](uint64_t digest) {
        run.frames.push_back(digest);
        run.folded = (run.folded ^ digest) * 1099511628211ull;
    });
    run.goal = race.goal;
    for (const TestCar& c : race.cars)
        if (auto* view = c.object->GetComponent<CarModelView>(); view && view->_modelController) ++run.models;
    if (drift::ObjectPool* marks = drift::Pools::Get(CarModels::SkidMarkPool))
        run.skidMarks = marks->SpawnedCount() + marks->FreeCount("Skidmark");
    return run;
}

std::string GoldenPath() { return std::string(DRIFT_SOURCE_DIR) + "/race/tests/data/reference_race.digest"; }

} // namespace

class DeterminismTest : public RaceTest {};

TEST_F(DeterminismTest, SameRaceTwiceIsEqualEveryFrameAlsoWithoutPresentation) {
    RaceRun first = RunReference(true);
    RaceRun second = RunReference(true);
    RaceRun headless = RunReference(false);
    ASSERT_TRUE(first.goal.has_value());
    ASSERT_GT(first.frames.size(), 6000u);
    ASSERT_EQ(first.frames.size(), second.frames.size());
    ASSERT_EQ(first.frames.size(), headless.frames.size());
    for (size_t f = 0; f < first.frames.size(); ++f) {
        ASSERT_EQ(first.frames[f], second.frames[f]) << "frame " << f;
        ASSERT_EQ(first.frames[f], headless.frames[f]) << "frame " << f << " with the presentation off";
    }
    EXPECT_EQ(first.goal->totalTime, headless.goal->totalTime);
    EXPECT_EQ(first.goal->racingRecord, headless.goal->racingRecord);
}

// The reference race's digest is kept in the repository: a change of the race's
// arithmetic shows here. Set DRIFT_UPDATE_GOLDEN=1 to rewrite it on purpose.
TEST_F(DeterminismTest, ReferenceRaceMatchesTheGoldenDigest) {
    RaceRun run = RunReference(true);
    std::ostringstream text;
    text << std::hex << run.folded << " " << std::dec << run.frames.size() << "\n";
    if (const char* update = std::getenv("DRIFT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(GoldenPath()) << text.str();
        GTEST_SKIP() << "golden digest rewritten: " << text.str();
    }
    std::ifstream in(GoldenPath());
    ASSERT_TRUE(in) << "missing " << GoldenPath();
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text.str(), golden.str()) << "the reference race changed; if on purpose, rerun with DRIFT_UPDATE_GOLDEN=1";
}

// The real car view (models, wheels, skid marks, effects, engine sound on the
// silent output) only shows: the reference race keeps its golden digest, frame
// for frame the same as the headless run.
TEST_F(DeterminismTest, TheCarModelViewLeavesTheReferenceRaceUnchanged) {
    RaceRun headless = RunReference(false);
    RaceRun shown = RunReference(true, true);
    EXPECT_EQ(shown.models, 3);
    EXPECT_GT(shown.skidMarks, 4u);
    ASSERT_EQ(shown.frames.size(), headless.frames.size());
    for (size_t f = 0; f < shown.frames.size(); ++f) ASSERT_EQ(shown.frames[f], headless.frames[f]) << "frame " << f;
    std::ifstream in(GoldenPath());
    std::stringstream golden;
    golden << in.rdbuf();
    std::ostringstream text;
    text << std::hex << shown.folded << " " << std::dec << shown.frames.size() << "\n";
    EXPECT_EQ(text.str(), golden.str());
}
