#pragma once
#include <functional>

#include "platform/core/Core.h"

// The lessons that ride along in a story race (tutorial step below 8). The race flow makes a
// fresh object "TrackTutorialController" at every track entry and asks `Factory` (installed
// by the composition root) to put the lesson component on it; without a factory, or when the
// factory adds nothing, the race starts its countdown at once.
class RaceLessons : public drift::Component {
public:
    // Takes the player car's components and subscribes to their events.
    virtual void Init() = 0;
    // Track entry: `onStartCountdown` starts the countdown; the lessons call it when ready.
    virtual void OnCheckTutorial(std::function<void()> onStartCountdown) = 0;
    virtual void OnStartRace() = 0;
    // The player's progress (100 per lap), from the race watcher.
    virtual void OnUpdateRacing(float processPlayer) = 0;

    using FactoryFn = std::function<RaceLessons*(drift::GameObject& host)>;
    static inline FactoryFn Factory;
};
