// The tool mode of the race car: a RecordingPlayer drives a handed recording
// again through its drift button and records it as the player's car would.
#include <cstring>

#include "FlowFixture.h"
#include "race/car/BezierCar.h"
#include "race/car/RaceCarAssembly.h"
#include "race/flow/GamePlayController.h"
#include "race/input/DriftInput.h"
#include "race/recording/InputVCR.h"
#include "race/replay/Resimulator.h"
#include "race/track/TrackFile.h"

using namespace racetest;
using drift::GameObject;

namespace {

// Default spec and stats with car_001 as the owned car. The source drive and the tool run both
// start from this context, so a difference between them can't come from their setup.
RaceContext OwnedCarContext() {
    RaceContext c;
    c.carSpec = QV_O_CarSpecData{};
    c.carStats = QV_CarStats{};
    QV_O_CarItem car;
    car.carId = "car_001";
    c.ownedCar = car;
    c.maxLevel = 5;
    return c;
}

// Compares the stored bits, which is stricter than ==: 0.0f and -0.0f count as different, and a
// NaN matches an identical NaN.
bool Bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Starts the car in the routine phase of the next frame, as the tools' timers do.
class Starter : public drift::Component {
public:
    // The context is taken by value, so the coroutine keeps its own copy across the wait. The car
    // and path are plain pointers and must outlive the next frame.
    drift::Routine Go(BezierCar* car, BezierSolution::BezierSpline* path, RaceContext context) {
        co_await drift::NextFrame();
        car->StartRace(2, path, std::nullopt, context);
    }
};

} // namespace

TEST_F(FlowTest, ARecordingPlayerDrivesTheRecordingAgainAndFilesItAsTheOwnRunOfTheTrack) {
    auto track = TrackFile::LoadTrack("ScKVD_011");
    ASSERT_TRUE(track) << track.Error().Text();
    BezierSolution::BezierSpline* spline = track.Value().Build();
    const RaceContext context = OwnedCarContext();
    auto source = Resimulator::Drive({}, spline, context, 2);
    ASSERT_TRUE(source);
    // The names are set by hand so that the filed recording can be checked for exactly these two
    // values.
    source->carId = "car_001";
    source->displayName = "Rival#KR";

    GameObject* buttonGo = GameObject::Create("DriftButton");
    auto* input = buttonGo->AddComponent<DriftInput>();
    GameObject* carGo = GameObject::Create("PlayerCar");
    auto* vcr = carGo->AddComponent<InputVCR>();
    vcr->_driftInput = input;
    BezierCar* car = RaceCarAssembly::Build(*carGo, BezierCar::PlayMode::RecordingPlayer);
    car->presentationEnabled = false;
    car->InitCar(source->carId);
    input->OnEnterTrack(carGo);
    input->OnStartRace();

    // The recording is looked up under this same key, 4, once the race has ended.
    PF_GamePlay::selectedTrackKey = 4;
    // A count, not a flag, so that a second goal in the extra frames at the end would show.
    int endRaces = 0;
    auto sub = GamePlayController::OnGameplayEvent.Subscribe([&](PF_GamePlay::GameplayEventTypes type, const std::string&) {
        if (type == PF_GamePlay::GameplayEventTypes::EndRace) ++endRaces;
    });
    // Only the copy carries the recording; the plain context stays as the source drive used it.
    RaceContext toolContext = context;
    toolContext.recording = source;
    carGo->AddComponent<Starter>()->StartRoutine(carGo->GetComponent<Starter>()->Go(car, spline, toolContext));
    // At most 60 * 900 = 54000 frames, so a race without a goal fails the next assertion and
    // doesn't hang the test.
    for (int f = 0; f < 60 * 900 && endRaces == 0; ++f) drift::Engine::StepFrame();
    ASSERT_EQ(endRaces, 1);

    auto filed = PF_GamePlay::RecordingDataMine(4);
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->record, source->record);
    EXPECT_TRUE(Bits(filed->totalTime, source->totalTime));
    EXPECT_EQ(filed->carId, "car_001");
    EXPECT_EQ(filed->displayName, "Rival#KR");
    EXPECT_EQ(filed->lvSpeed, source->lvSpeed);
    // Fatal on a mismatch, because the loop indexes both lists with the same k.
    ASSERT_EQ(filed->frames.size(), source->frames.size());
    for (size_t k = 0; k < filed->frames.size(); ++k) {
        EXPECT_EQ(filed->frames[k].i, source->frames[k].i) << k;
        EXPECT_TRUE(Bits(filed->frames[k].t, source->frames[k].t)) << k;
    }
    for (int f = 0; f < 120; ++f) drift::Engine::StepFrame(); // one goal only
    EXPECT_EQ(endRaces, 1);
}
