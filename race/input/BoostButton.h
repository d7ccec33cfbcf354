#pragma once
#include <functional>

#include "platform/core/Core.h"

// The boost button's view: lit (ready colour, ready and notify effects shown,
// a burst one frame after it lights) or dark. A press (bound to OnClickBoost by
// the HUD's template) hands the lit state to the boost logic's callback.
class BoostButton : public drift::Component {
public:
    drift::Color _colorNotReady = drift::Color(0.35f, 0.35f, 0.4f, 0.8f);
    drift::Color _colorBoostReady = drift::Color(0.2f, 0.7f, 1.0f, 1.0f);
    drift::Ref<drift::GameObject> _goReadyEffect, _goNotifyEffect;
    std::function<void(const drift::Color&)> _imageButton; // the image's colour
    std::function<void(bool)> _eventOnClick;
    bool _enable = false;
    // Times the ready burst played (the stand-in for its particle system).
    int burstCount = 0;

    bool BoostEnable() const { return _enable; }
    void Init(std::function<void(bool)> eventOnClick);
    void SetBoostEnable(bool enable);
    void OnClickBoost();

private:
    bool ReadyShown() const;
    drift::Routine LightLater();
    drift::RoutineHandle _light;
    bool _readyShownFallback = false; // without effect objects
};
