#pragma once
#include <array>

#include "platform/core/Core.h"
#include "race/flow/RaceHud.h"

class BezierCar;
class BoostCar;
class BoostChargeBonusInfo;
class BoostInput;
class BoostStartPanel;
class DriftCar;
class DriftInput;
class DriftRaceCamera;
class GettingNitroEffect;
class MiniMap;
class MissionHudController;
class NewbieDetection;
class NitroGaugeBar;
class PlayerIndicator;
class RaceInfo;
class ShortBoostGaugeNiotify;
class TrackTitle;

// The race HUD hub. At LoadTrack it spawns the widgets that fit the track, the
// race type and the player's progress from the pool "GameUI" under the three
// HUD layers (tags "HUD", "DynamicHUD", "MovingHUD"), once per scene: a filled
// field is never spawned again, so restarts reuse the widgets, and the widgets
// die with the scene's canvases. EnterTrack wires the player car's events to
// the widgets and to the race camera (scoped tokens, dropped at EndRace and
// OnDestroy); the race steps go on to every widget. Optional widgets (pedal,
// banner, short-boost gauge, minimap, hints, title, markers) are skipped
// wherever they are missing. The hub draws nothing itself.
class UIKVDPanel : public RaceHud {
public:
    DriftInput* _driftButton = nullptr;
    NitroGaugeBar* _nitroGaugeBar = nullptr;
    BoostStartPanel* _boostStartPanel = nullptr;
    GettingNitroEffect* _gettingNitroEffect = nullptr;
    BoostInput* _boostButton = nullptr;
    RaceInfo* _raceInfo = nullptr;
    MissionHudController* _missionController = nullptr;
    BoostChargeBonusInfo* _boostChargeBonusInfo = nullptr;
    ShortBoostGaugeNiotify* _shortBoostGaugeNiotify = nullptr;
    PlayerIndicator* _indicatorPlayer = nullptr;
    PlayerIndicator* _indicatorCompetitor = nullptr;
    PlayerIndicator* _indicatorGhost = nullptr;
    TrackTitle* _trackTitle = nullptr;
    MiniMap* _miniMap = nullptr;
    NewbieDetection* _newbieDetection = nullptr;
    drift::Ref<DriftRaceCamera> _camera;
    drift::Ref<BezierCar> _bezierCar;
    drift::Ref<DriftCar> _driftCar;
    drift::Ref<BoostCar> _boostCar;
    bool _isStart = false;

    void OnDestroy() override;

    void LoadTrack(float cameraAngle) override;
    void EnterTrack() override;
    void ActivateIndicator(PlayerIndicatorType type, bool active) override;
    void StartRace() override;
    bool GetTurboStart() const override;
    void EndRace() override;
    void FinishRace() override {}
    void TutorialLoadTrack() override;
    void Init() {}
    void BoostStartPanelSound(BezierCar*) {}

    // The routing's handlers.
    void OnFireBoost(bool isSuper);
    void OnShake360Event();
    void OnStartDift();
    void OnStopDift();
    void OnShortBoost();
    void OnUpdateNitro(bool usingBoost, float curNitro);
    void OnAddNitroNotify(bool isBouns, float addNitro);
    void OnDriftTypeNotify(int driftType);
    void OnClickEmptyBoost();

private:
    void Unsubscribe();
    std::array<drift::Subscription, 8> _subs;
};
