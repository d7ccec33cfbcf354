#pragma once
#include <functional>

#include "app/core/MonoSingleton.h"

// The persistent task host: delayed actions for code without a component of
// its own. Its routines belong to the host's object, so they survive scene
// changes and the screen that started them.
class KelCoroutine : public MonoSingleton<KelCoroutine> {
public:
    static constexpr const char* SingletonName = "KelCoroutine";

    // Runs `action` two frames later.
    drift::RoutineHandle NextUpdate(std::function<void()> action);
    // Runs `action` after `dlay` seconds of real time (time scale ignored). The
    // handle is also kept as the one StopKelCoroutine stops, replacing the last.
    drift::RoutineHandle WaitTime(std::function<void()> action, float dlay);
    // Runs `action` once `dlay` seconds of unscaled frame time are counted down;
    // a delay of zero or less runs it one frame later.
    drift::RoutineHandle WaitTimeUnScale(std::function<void()> action, float dlay);
    // Stops the routine of the most recent WaitTime, if any (only that one).
    void StopKelCoroutine();

    bool Persistant() override { return false; }

private:
    static drift::Routine NextUpdateRoutine(std::function<void()> action);
    static drift::Routine WaitTimeRoutine(std::function<void()> action, float dlay);
    static drift::Routine WaitTimeUnScaleRoutine(std::function<void()> action, float dlay);

    drift::RoutineHandle _coroutine;
};
