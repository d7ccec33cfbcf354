/*
 * Decides when the boost button lights and what a press does. OnEnterTrack binds the car, the
 * button and the drift input; from then on nitro and state events from the car keep the stored
 * values current and switch the button. A lit press goes to the drift input and starts the Rearm
 * wait, and OnEndRace undoes the binding.
 */
#include "race/input/BoostInput.h"

#include "platform/input/Input.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/input/BoostButton.h"
#include "race/input/DriftInput.h"

void BoostInput::Update() {
    // The key takes the same way as a touch, through the button, so the lit state decides here
    // too.
    if (_buttonRight && drift::Input::GetRaceButtonDown(drift::RaceButton::Boost)) _buttonRight->OnClickBoost();
}

void BoostInput::OnDisable() { Unlisten(); }
void BoostInput::OnDestroy() { Unlisten(); }

void BoostInput::Unlisten() {
    for (auto& s : _subs) s.Reset();
}

void BoostInput::SetBoostEnable(bool enable) {
    if (_buttonRight) _buttonRight->SetBoostEnable(enable);
}

void BoostInput::OnEnterTrack(drift::GameObject* goPlayer, std::function<void()> onClickEmptyBoost) {
    gameObject()->SetActive(true);
    NITRO_GAUGE_MAX = QV_Data::NITRO_GAUGE_MAX;
    _onClickEmptyBoost = std::move(onClickEmptyBoost);
    if (goPlayer) {
        if (!_boostCar) _boostCar = goPlayer->GetComponent<BoostCar>();
        if (!_bezierCar) _bezierCar = goPlayer->GetComponent<BezierCar>();
    }
    // Clears old subscriptions before making new ones, so each event is handled once after a
    // second entry.
    Unlisten();
    if (_boostCar)
        _subs[0] = _boostCar->onCurNitroUpdateEvent.Subscribe([this](bool use, float cur) { OnUpdateNitro(use, cur); });
    if (_bezierCar) _subs[1] = _bezierCar->onCarStateChange.Subscribe([this](BezierCarState s) { OnCarStateChange(s); });
    if (!_driftInput) {
        if (drift::GameObject* g = drift::Engine::FindWithTag(DriftInput::Tag)) _driftInput = g->GetComponent<DriftInput>();
    }
    if (_buttonRight) _buttonRight->Init([this](bool enable) { OnClickDoBoost(enable); });
    _enoughToBoost = true;
    _isBoosting = false;
    // A wait left from an earlier race could otherwise relight the button in this one.
    StopRoutine(_rearm);
    // Starts from an empty gauge, so the button stays dark until the car reports nitro.
    OnUpdateNitro(false, 0);
}

void BoostInput::OnUpdateNitro(bool /*useBoost*/, float curNitro) {
    _curNitro = curNitro;
    _enoughToBoost = curNitro >= NITRO_GAUGE_MAX;
    // During the wait after a press or while the car is Boosting, only the stored values change;
    // Rearm and OnCarStateChange read _curNitro later to set the button.
    if (_isBoosting || _notReadyByState) return;
    if (_buttonRight && _buttonRight->_enable != _enoughToBoost) SetBoostEnable(_enoughToBoost);
}

void BoostInput::OnCarStateChange(BezierCarState state) {
    _notReadyByState = HasFlag(state, BezierCarState::Boosting);
    _enoughToBoost = _curNitro >= NITRO_GAUGE_MAX;
    SetBoostEnable(_enoughToBoost && !_notReadyByState);
}

void BoostInput::OnClickDoBoost(bool enable) {
    if (enable) {
        if (_isBoosting) return;
        _isBoosting = true;
        // Goes dark at once, so another press while it stays dark takes the empty-boost branch.
        SetBoostEnable(false);
        StopRoutine(_rearm);
        _rearm = StartRoutine(Rearm());
        if (_driftInput) _driftInput->OnClickBoost();
    } else if (_onClickEmptyBoost) {
        _onClickEmptyBoost();
    }
}

drift::Routine BoostInput::Rearm() {
    co_await drift::Seconds(1.6);
    _isBoosting = false;
    // Uses the latest nitro, including updates that arrived during the wait.
    SetBoostEnable(_curNitro >= NITRO_GAUGE_MAX);
}

void BoostInput::OnEndRace() {
    // Needed besides the next call, because OnUpdateNitro returns before touching the button
    // during a wait or a Boosting state.
    SetBoostEnable(false);
    OnUpdateNitro(false, 0);
    Unlisten();
    StopRoutine(_rearm);
    _isBoosting = false;
    gameObject()->SetActive(false);
}

// Moves the button to the left marker's anchored position; does nothing unless both objects exist
// and have a rect transform.
void BoostInput::SetPositionLeft() {
    drift::GameObject* b = _tButton.Get();
    drift::GameObject* l = _tLeft.Get();
    if (b && l && b->rectTransform() && l->rectTransform())
        b->rectTransform()->anchoredPosition = l->rectTransform()->anchoredPosition;
}

void BoostInput::SetPositionRight() {
    drift::GameObject* b = _tButton.Get();
    drift::GameObject* r = _tRight.Get();
    if (b && r && b->rectTransform() && r->rectTransform())
        b->rectTransform()->anchoredPosition = r->rectTransform()->anchoredPosition;
}
