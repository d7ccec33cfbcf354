#include "race/input/BoostStartPanel.h"

#include <algorithm>
#include <limits>

#include "platform/input/Input.h"

void BoostStartPanel::OnEnterTrack(drift::GameObject* /*goPlayer*/, int ownedStars) {
    _value = 0;
    if (ChargingGauge) ChargingGauge(0);
    if (ownedStars <= 1) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (drift::GameObject* h = hand.Get()) h->SetActive(true);
    _isBtnDown = false;
    engineRpm = BASIC_RPM;
    if (CarSoundModule* sound = _carSoundModule.Get()) {
        // A UI object in canvas units: never far from the listener.
        sound->EngineStart(AudioManager::SoundName::Engine01_UI, std::numeric_limits<float>::max());
        sound->SetEngineCurrentRPM(BASIC_RPM);
    }
}

void BoostStartPanel::Update() {
    if (drift::Input::GetRaceButtonDown(drift::RaceButton::StartPedal)) OnClickBoostStart();
    else if (_isBtnDown && drift::Input::GetRaceButtonUp(drift::RaceButton::StartPedal)) OnClickBoostEnd();
    const float dt = drift::Time::deltaTime();
    _value = std::clamp(_isBtnDown ? _value + dt : _value - dt, 0.0f, 1.0f);
    if (ChargingGauge) ChargingGauge(_value);
    engineRpm = std::min(MAX_RPM, _value * 4800.0f + BASIC_RPM);
    if (CarSoundModule* sound = _carSoundModule.Get()) sound->SetEngineCurrentRPM(engineRpm);
}

void BoostStartPanel::OnClickBoostStart() {
    if (drift::GameObject* h = hand.Get(); h && h->activeSelf()) h->SetActive(false);
    if (ChargingButton) ChargingButton(imgColorOn);
    _isBtnDown = true;
}

void BoostStartPanel::OnClickBoostEnd() {
    if (ChargingButton) ChargingButton(imgColorOff);
    _isBtnDown = false;
}
