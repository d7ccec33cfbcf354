#pragma once
#include "platform/core/Core.h"
#include "race/car/BezierCar.h"

// Puts a race car's components on an object that already carries its input
// source (the recorder, or a scripted input): the counters, the tank, the drift
// logic and the car, in that order, with the car's play mode.
class RaceCarAssembly {
public:
    static BezierCar* Build(drift::GameObject& car, BezierCar::PlayMode playMode);
};
