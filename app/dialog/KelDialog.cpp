/*
 * Makes OnEnableFS run once per enabling, and counts delays in unscaled time.
 */
#include "app/dialog/KelDialog.h"

using namespace drift;

void KelDialog::Start() {
    OnEnableFS();
    isStarted = true;
}

void KelDialog::OnEnable() {
    if (isStarted) OnEnableFS();
}

Routine KelDialog::IEDelayAction(NoParamCallback callback, float delay) {
    float remaining = delay;
    while (remaining > 0) {
        // Doubled because each turn waits two frames but reads only one frame's time.
        remaining -= Time::unscaledDeltaTime() * 2.0f;
        co_await Frames(2);
    }
    if (callback) callback();
}
