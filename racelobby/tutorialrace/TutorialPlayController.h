#pragma once
#include "platform/core/Core.h"
#include "racelobby/tutorialrace/TutorialRaceBase.h"

class TutorialTouchDriftPopup;
class TutorialUsingBoostPopup;

// The touch tutorial race: the game freezes or slows at fixed points of the lap and prompts
// the press and hold of the drift button in the first drift zone, the release at its end, the
// second press, and a boost with a filled gauge; then the closing explanation. The script looks
// at the player's progress (100 per lap) every 0.2 s of scaled time, so it waits while frozen.
class TutorialPlayController : public TutorialRaceBase {
public:
    enum class TutorialState {
        Touch_None = 0,
        Touch_Enter = 1,
        Touch_Start = 2,
        Touch_Wait = 3,
        Touch_Release = 4,
        Touch_Wait2 = 5,
        Touch_WaitBoost = 6,
        Touch_Boost = 7,
        Touch_Speech = 8,
        Touch_Spin = 9,
        Touch_Done = 10,
    };

    bool _isUseBoost = false;
    drift::Ref<TutorialTouchDriftPopup> _tutorialTouchDriftPopup;
    drift::Ref<TutorialUsingBoostPopup> _tutorialUsingBoostPopup;
    TutorialState _tutorialState = TutorialState::Touch_None;
    drift::RoutineHandle _IETutorial;

    void LoadTrack() override;
    void StartRace() override;

    void OnStartDrift() override;
    void OnStopDrift(DriftCar::StopType stopType) override;
    void OnSpin() override;
    void OnBoost() override;

    // One check of the script against the progress (the routine's step).
    void CheckProgress(float progress);

private:
    drift::Routine IETutorial();
    drift::Routine IEOpenBoost();
};
