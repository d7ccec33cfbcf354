/*
 * Adds the race components to the object, sets the play mode once they are in place, and returns
 * the car component.
 */
#include "race/car/RaceCarAssembly.h"

#include "race/car/BoostCar.h"
#include "race/car/DriftCar.h"
#include "race/car/MissionCar.h"

BezierCar* RaceCarAssembly::Build(drift::GameObject& car, BezierCar::PlayMode playMode) {
    car.AddComponent<MissionCar>();
    car.AddComponent<BoostCar>();
    car.AddComponent<DriftCar>();
    BezierCar* bezier = car.AddComponent<BezierCar>();
    bezier->playMode = playMode;
    return bezier;
}
