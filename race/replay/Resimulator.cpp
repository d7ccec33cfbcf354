/*
 * Runs one race to its goal by stepping the engine in a loop and returns what the car's recorder
 * took down. RunCar builds a small scene of drift button, driver and car, starts the race from a
 * routine, and steps frames until the goal callback fills the result or maxFrames is used up. Run
 * and Drive differ only in the events pointer: with events the driver replays them by the
 * recorder's clock, without them it steers by the drift zones. The creation order of the
 * components and the start in the routine phase decide in which frame an input takes effect, so
 * both must stay as they are.
 */
#include "race/replay/Resimulator.h"

#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/car/DriftCar.h"
#include "race/car/RaceCarAssembly.h"
#include "race/car/RaceGoal.h"
#include "race/input/DriftInput.h"
#include "race/recording/InputVCR.h"
#include "race/replay/RecordingFeeder.h"

using namespace drift;

namespace {

// Feeds the drift button before the car's step of each frame (it is created first).
class ResimDriver : public Component {
public:
    DriftInput* input = nullptr;
    InputVCR* vcr = nullptr;
    BezierCar* car = nullptr;
    // Borrowed from the recording given to Run; RunCar destroys the driver before it returns, so
    // the pointer does not outlive its target.
    const std::vector<InputInfo>* events = nullptr; // none: drive
    Resimulator::DriverStyle style;
    std::unique_ptr<RecordingFeeder> feeder;
    bool turbo = false;
    bool started = false;
    int lateFrames = 0;
    bool wasDrifting = false;
    bool inZone = false;
    bool skipZone = false;
    int zoneFrames = 0;
    int zoneCount = 0;

    void Update() override {
        // Before the start, and once the recorder has left Record mode, there is no recorder clock
        // to feed or steer by.
        if (!started || vcr->mode() != InputVCR::InputVCRMode::Record) return;
        if (events) Feed(vcr->GetRecordTime());
        else Steer();
    }

    void Feed(float clock) {
        // Made on the first call because RunCar assigns events, input and turbo only after
        // AddComponent. The one feeder is kept for the whole run, since it remembers which event
        // comes next.
        if (!feeder) feeder = std::make_unique<RecordingFeeder>(*events, input, turbo);
        feeder->Feed(clock);
    }

    void Steer() {
        BezierSolution::BezierSpline* road = car->_curRoad.Get();
        // These frames leave the zone counters and wasDrifting untouched, so a zone entered or a
        // drift ended meanwhile is noticed on the first frame that gets past here.
        if (!road || !car->InRacing() || (car->_driftCar && car->_driftCar->_restrictInputTime > 0)) return;
        const BezierSolution::BezierPoint* p = road->GetBezierPoint(car->_progress);
        const bool zone = p && p->driftAble;
        const bool drifting = car->_driftCar && car->_driftCar->Drift();
        // True only in the first frame after a drift ends. Unlike the last branch below it does
        // not wait for a running boost to finish, which lets it fire during the short boost.
        if (!drifting && wasDrifting && style.boostAfterRelease && car->_boostCar &&
            car->_boostCar->CurBoost() >= QV_Data::NITRO_GAUGE_MAX)
            input->OnClickBoost();
        // Counts a zone once, on entry, and settles for its whole length whether it is skipped:
        // with skipEveryZone = 3, zones 3, 6 and 9 are left undrifted.
        if (zone && !inZone) {
            ++zoneCount;
            zoneFrames = 0;
            skipZone = style.skipEveryZone > 0 && zoneCount % style.skipEveryZone == 0;
        }
        inZone = zone;
        if (zone) ++zoneFrames;
        if (!drifting && zone) {
            // zoneFrames is already 1 in the entry frame, so pressLateFrames = 0 presses at once
            // and 18 presses in the 19th frame. The press is repeated each frame until the car
            // drifts, also when a drift ends inside the zone.
            if (!skipZone && zoneFrames > style.pressLateFrames) {
                input->OnDriftStart();
                lateFrames = 0;
            }
        } else if (drifting && !zone) {
            // Counts frames spent drifting outside a zone since the last press: 0 releases in the
            // first such frame, 6 in the seventh.
            if (++lateFrames > style.releaseLateFrames) input->OnDriftEnd();
        } else if (!drifting && !zone && car->_boostCar && car->_boostCar->CurBoost() >= QV_Data::NITRO_GAUGE_MAX &&
                   !HasFlag(car->carState(), BezierCar::CarState::Boosting)) {
            input->OnClickBoost();
        }
        wasDrifting = drifting;
    }
};

// Starts the race in the routine phase of the next frame, after the car steps.
Routine StartInRoutinePhase(ResimDriver* d, BezierCar* c, BezierSolution::BezierSpline* p, RaceContext cx, int n) {
    co_await NextFrame();
    c->StartRace(n, p, std::nullopt, cx);
    d->started = true;
    // The driver's Update of this frame ran before the start, so events at t = 0 must be fed here.
    // The feeder has moved past them by the next Update and does not press twice.
    if (d->events) d->Feed(0);
}

std::shared_ptr<RecordingData> RunCar(const std::vector<InputInfo>* events, Resimulator::DriverStyle style,
                                      BezierSolution::BezierSpline* path, const RaceContext& context, int laps,
                                      int maxFrames) {
    GameObject* root = GameObject::Create("Resimulation");
    GameObject* buttonGo = GameObject::Create("DriftButton", &root->transform());
    auto* driver = buttonGo->AddComponent<ResimDriver>();
    auto* input = buttonGo->AddComponent<DriftInput>();
    GameObject* carGo = GameObject::Create("PlayerCar", &root->transform());
    auto* vcr = carGo->AddComponent<InputVCR>();
    vcr->_driftInput = input;
    BezierCar* car = RaceCarAssembly::Build(*carGo, BezierCar::PlayMode::NormalPlayer);
    car->presentationEnabled = false;
    car->InitCar(context.ownedCar ? context.ownedCar->carId : std::string("car_001"));
    driver->input = input;
    driver->vcr = vcr;
    driver->car = car;
    driver->events = events;
    driver->style = style;
    driver->turbo = context.startBoost;
    input->OnEnterTrack(carGo);
    input->OnStartRace();

    std::shared_ptr<RecordingData> result;
    RaceContext ctx = context;
    // Runs inside StepFrame, while the local result it refers to is still alive. The shared
    // pointer keeps the recording after the car and its recorder are destroyed, and the totals and
    // levels are added from the goal.
    ctx.onGoal = [&result, vcr, car](const RaceGoal& goal) {
        result = vcr->GetRecording()->recordingData;
        result->totalTime = goal.totalTime;
        result->record = goal.record;
        result->carId = car->CarId();
        result->lvSpeed = goal.lvSpeed;
        result->lvAccel = goal.lvAccel;
    };
    driver->StartRoutine(StartInRoutinePhase(driver, car, path, ctx, laps));
    // The frame that reaches the goal is the last one of the race; running out of frames leaves
    // result null.
    for (int f = 0; f < maxFrames && !result; ++f) Engine::StepFrame();
    Engine::DestroyImmediate(root);
    Engine::StepFrame();
    return result;
}

} // namespace

std::shared_ptr<RecordingData> Resimulator::Run(const RecordingData& recording, BezierSolution::BezierSpline* path,
                                                const RaceContext& context, int laps, int maxFrames) {
    return RunCar(&recording.frames, {}, path, context, laps, maxFrames);
}

std::shared_ptr<RecordingData> Resimulator::Drive(DriverStyle style, BezierSolution::BezierSpline* path,
                                                  const RaceContext& context, int laps, int maxFrames) {
    return RunCar(nullptr, style, path, context, laps, maxFrames);
}
