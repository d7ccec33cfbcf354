/*
 * Shows whether boost is ready and reports presses with that state; it doesn't decide readiness
 * itself. Init has to come first, as it sets the callback and the dark look.
 */
#include "race/input/BoostButton.h"

void BoostButton::Init(std::function<void(bool)> eventOnClick) {
    _eventOnClick = std::move(eventOnClick);
    burstCount = 0;
    StopRoutine(_light);
    _enable = false;
    if (_imageButton) _imageButton(_colorNotReady);
    if (drift::GameObject* g = _goReadyEffect.Get()) g->SetActive(false);
    if (drift::GameObject* g = _goNotifyEffect.Get()) g->SetActive(false);
    _readyShownFallback = false;
}

// Tells what is on display, which SetBoostEnable compares with the request so that repeated calls
// don't replay the burst.
bool BoostButton::ReadyShown() const {
    if (drift::GameObject* g = _goReadyEffect.GetUnchecked()) return g->activeSelf();
    return _readyShownFallback;
}

void BoostButton::SetBoostEnable(bool enable) {
    _enable = enable;
    if (ReadyShown() == enable) return;
    if (drift::GameObject* g = _goReadyEffect.Get()) g->SetActive(enable);
    if (drift::GameObject* g = _goNotifyEffect.Get()) g->SetActive(enable);
    _readyShownFallback = enable;
    // Stops a pending LightLater, which would otherwise colour the button ready after it had gone
    // dark again.
    StopRoutine(_light);
    if (enable) {
        // While the object is inactive the routine is not started, so neither ready colour nor
        // burst follows.
        if (gameObject()->activeInHierarchy()) _light = StartRoutine(LightLater());
    } else if (_imageButton) {
        _imageButton(_colorNotReady);
    }
}

drift::Routine BoostButton::LightLater() {
    co_await drift::NextFrame();
    if (_imageButton) _imageButton(_colorBoostReady);
    ++burstCount;
}

void BoostButton::OnClickBoost() {
    if (_eventOnClick) _eventOnClick(_enable);
}
