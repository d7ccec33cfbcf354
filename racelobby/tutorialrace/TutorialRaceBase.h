#pragma once
#include "platform/core/Core.h"
#include "race/car/DriftCar.h"
#include "race/flow/GamePlayController.h"

class BoostCar;
class MissionCar;

// What the touch tutorial race and the intro movie race share: the player drives alone (no
// rival, no ghost), the track is the rally-of-the-day row, the story race's lessons are off, and
// at the end a signed-in player creates a driver and returns to the main lobby (or the game
// reloads on a new rally day).
class TutorialRaceBase : public GamePlayController {
public:
    DriftCar* _driftCar = nullptr;
    BoostCar* _boostCar = nullptr;
    MissionCar* _missionCar = nullptr;

    TutorialRaceBase() { useTrackLessons = false; }

    void SpawnCar() override;
    void LoadTrack() override;
    void EndRace() override;
    void UpdateGhostRecordingData() override;
    void OnDestroy() override;

    // The nitro gauge full: 1.5 × the full value kept, the gauge told full value + 1.
    void RefillNitro();
    // Takes the car's components, subscribes the four drift handlers and drops the notices.
    void TakeCarComponents();
    // The player car has crossed the start line since it started: it starts behind the line at
    // 0.99 of the lap, and until it crosses, the progress reads 99 and more, past every row of
    // both scripts, so they read no progress before.
    bool PlayerOnTheLap() const;
    // Real-time delay before `then` on the next-day check (the reload path).
    static constexpr float ReloadDelay = 0.1f;

protected:
    // Camera distance and height of the load (touch 40 / 65, movie 10 / 80).
    float _loadDistance = 40, _loadHeight = 65;
    // Whether a kept volume of 0 is replaced by the settings' default.
    bool _replaceSilentVolume = true;
    virtual void OnLoadStarted() {}
    // The new-rally-day reload skips FinishRace: what must be undone before it.
    virtual void BeforeReload() {}
    void StartPlayerCar();
    // The opening both scripts share: racing, the HUD started, the race camera at 40 / 65 with
    // damping 2, and the car's components taken.
    void BeginScriptedRace();
    virtual void OnStartDrift() {}
    virtual void OnStopDrift(DriftCar::StopType) {}
    virtual void OnSpin() {}
    virtual void OnBoost() {}
    void AfterNewDriver();
    void OnReload();
    drift::Routine IEReload();
    drift::Routine TutorialLoadRoutine();
    drift::Subscription _carSubs[4];
};
