#pragma once
#include <functional>
#include <string>

#include "platform/core/Core.h"

class BezierCar;
class BoostButton;
class BoostInput;
class BoostStartPanel;
class DriftInput;
class DriftRaceCamera;

// Stand-in for the race HUD hub until the HUD lands: it makes the hub's calls
// on the input widgets (drift button, boost button, turbo-start pedal), routes
// the player car's drift, boost and spin events to the race camera as the
// hub's routing table does, raises the pause (race channel code 35) on the key
// P as the pause button will, and shows one text line (lap, time, nitro).
// Pooled in "GameUI" as "KVDPanel"; its template (racehud/) makes the widgets
// and binds them.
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
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    BezierCar* PlayerCar() const;
    void RouteToCamera(BezierCar* car);
    bool _racing = false;
    drift::Subscription _cameraRows[6];
};
