#pragma once
#include <memory>

#include "race/car/RaceContext.h"
#include "backend/data/RecordingData.h"
#include "race/spline/BezierSpline.h"

// Exact re-simulation of a race, for tests and tools (beside the approximate
// playback of rivals and ghosts). A NormalPlayer car with the given context
// runs headless on the spline; the recording's presses, releases and boosts
// go in through the drift button's handlers in the frame whose recorder clock
// equals their `t` (the same float sums as the recorder's), and its recorder
// records them again. Spins, automatic releases and a turbo start's boost at
// t = 0 are left to the car's own logic. The race starts in the routine phase
// of a frame, as the race flow starts it, so the start frame records at t = 0.
//
// `Drive` runs the same car with a simple driver instead (press in a drift
// zone, release when it ends, boost with a full tank), to make recordings.
class Resimulator {
public:
    struct DriverStyle {
        int releaseLateFrames = 0; // hold on past the zone's end (spins in expert mode, automatic releases)
        bool boostAfterRelease = false; // fire right after a release: a super boost during the short boost
        int pressLateFrames = 0; // press this many frames after entering a zone (a slow driver)
        int skipEveryZone = 0; // leave every n-th zone undrifted (0: drift them all)
    };

    // The new recording (totalTime, record, events), or null when the goal
    // is not reached within maxFrames.
    static std::shared_ptr<RecordingData> Run(const RecordingData& recording, BezierSolution::BezierSpline* path,
                                              const RaceContext& context, int laps, int maxFrames = 60 * 900);
    static std::shared_ptr<RecordingData> Drive(DriverStyle style, BezierSolution::BezierSpline* path,
                                                const RaceContext& context, int laps, int maxFrames = 60 * 900);
};
