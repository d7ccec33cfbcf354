#pragma once
#include <functional>

#include "platform/core/Core.h"
#include "race/model/CarSound.h"

// The turbo-start pedal, shown during the countdown for cars with two or more
// stars. Held, its gauge rises by 1 per second, released it falls by 1 per
// second (kept within [0, 1]); a race that starts with the gauge within
// [0.6, 0.82] starts with a full boost. The race key RaceButton::StartPedal
// holds it too. The panel's engine sound (`_carSoundModule`, set by its
// template) starts on the track's entry and follows the gauge, from 3200 up to
// MAX_RPM.
class BoostStartPanel : public drift::Component {
public:
    static constexpr float START_LINE_SUCCESS = 0.6f;
    static constexpr float END_LINE_SUCCESS = 0.82f;
    static constexpr float BASIC_RPM = 3200;

    float MAX_RPM = 7500;
    // The gauge image's fill and the pedal image's colour (set by the template).
    std::function<void(float)> ChargingGauge;
    std::function<void(const drift::Color&)> ChargingButton;
    drift::Color imgColorOn = drift::Color(1.0f, 0.8f, 0.2f, 1.0f);
    drift::Color imgColorOff = drift::Color(0.6f, 0.6f, 0.6f, 1.0f);
    drift::Ref<drift::GameObject> hand;
    bool _isBtnDown = false;
    float _value = 0;
    float engineRpm = 0;
    drift::Ref<CarSoundModule> _carSoundModule;

    void Update() override;

    // ownedStars: the player's car's stars (0: not owned).
    void OnEnterTrack(drift::GameObject* goPlayer, int ownedStars);
    void OnClickBoostStart();
    void OnClickBoostEnd();
    bool GetTurboStart() const { return _value >= START_LINE_SUCCESS && _value <= END_LINE_SUCCESS; }
};
