#include "app/core/KelCoroutine.h"

using namespace drift;

RoutineHandle KelCoroutine::NextUpdate(std::function<void()> action) {
    if (!action) return {};
    return StartRoutine(NextUpdateRoutine(std::move(action)));
}

RoutineHandle KelCoroutine::WaitTime(std::function<void()> action, float dlay) {
    if (!action) return {};
    _coroutine = StartRoutine(WaitTimeRoutine(std::move(action), dlay));
    return _coroutine;
}

RoutineHandle KelCoroutine::WaitTimeUnScale(std::function<void()> action, float dlay) {
    if (!action) return {};
    return StartRoutine(WaitTimeUnScaleRoutine(std::move(action), dlay));
}

void KelCoroutine::StopKelCoroutine() {
    if (!_coroutine) return;
    StopRoutine(_coroutine);
    _coroutine = {};
}

Routine KelCoroutine::NextUpdateRoutine(std::function<void()> action) {
    co_await NextFrame();
    co_await NextFrame();
    action();
}

Routine KelCoroutine::WaitTimeRoutine(std::function<void()> action, float dlay) {
    co_await RealSeconds(dlay);
    action();
}

Routine KelCoroutine::WaitTimeUnScaleRoutine(std::function<void()> action, float dlay) {
    // A float countdown, as the screens' delays were tuned with it: the test
    // comes before the subtraction, so a countdown of n frames runs on frame n + 1
    // or n, depending on how the float sum lands.
    float remaining = dlay;
    remaining -= Time::unscaledDeltaTime();
    co_await NextFrame();
    while (remaining > 0) {
        remaining -= Time::unscaledDeltaTime();
        co_await NextFrame();
    }
    action();
}
