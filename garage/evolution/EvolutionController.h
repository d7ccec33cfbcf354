#pragma once
#include <functional>
#include <string>

#include "platform/core/Core.h"

// The garage's side of a car creation or evolution: sends "EvolutionCar" and runs the working
// effects through the garage channel (41, then 42 and 43 once the reply is in and at least 1.5 s
// of scaled time have passed). Only a true reply brings the success effects and the garage's
// callback; after a false one the turntable stops and turns back (42 "Fail"), the loading cover
// drops, and the sorry box leads to the lobby.
class EvolutionController : public drift::Component {
public:
    bool _isWorking = false;

    void StartEvolution(const std::string& carId, std::function<void()> callback);
    // The tutorial's evolution: the effects without a server call; the callback runs at once.
    void StarttutorialEvolution(std::function<void()> callback);

private:
    drift::Routine IEUpgradeWorkingEffect();
    bool _succeeded = true;
};
