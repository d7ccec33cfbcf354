#pragma once
#include <functional>
#include <string>

#include "platform/core/Core.h"

class BezierCar;
class BoostButton;
class BoostInput;
class BoostStartPanel;
class DriftInput;

// Stand-in for the race HUD hub until the HUD lands: it makes the hub's calls
// on the input widgets (drift button, boost button, turbo-start pedal) and
// shows one text line (countdown, lap, time, nitro). Pooled in "GameUI" as
// "KVDPanel"; its template (racehud/) makes the widgets and binds them.
class UIKVDPanel : public drift::Component {
public:
    enum class IndicatorType { Player = 0, Competitor = 1 };

    static constexpr const char* PoolName = "GameUI";
    static constexpr const char* ItemName = "KVDPanel";

    DriftInput* _driftInput = nullptr;
    BoostInput* _boostInput = nullptr;
    BoostButton* _boostButton = nullptr;
    BoostStartPanel* _boostStartPanel = nullptr;
    // The text line (set by the template).
    std::function<void(const std::string&)> _info;
    float cameraAngle = 0;
    bool indicatorPlayer = false, indicatorCompetitor = false;
    // Presses of the dark boost button (the hub's empty-boost reaction).
    int emptyBoostCount = 0;

    void LoadTrack(float angle);
    void EnterTrack();
    void ActivateIndicator(IndicatorType type, bool active);
    void StartRace();
    bool GetTurboStart() const;
    void EndRace();
    void FinishRace();
    // The countdown's end in real seconds (the traffic light stands in here).
    void SetCountdownEnd(double realTime) { _countdownEnd = realTime; }

    void LateUpdate() override;

private:
    BezierCar* PlayerCar() const;
    double _countdownEnd = -1;
    bool _racing = false;
};
