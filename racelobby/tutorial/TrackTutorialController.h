#pragma once
#include <functional>
#include <string>

#include "backend/player/TutorialControllerEx.h"
#include "platform/core/Core.h"
#include "race/car/DriftCar.h"
#include "race/flow/RaceLessons.h"

class BezierCar;
class BoostCar;
class TutorialGoal;

// The lessons of a story race (steps 1, 2, 3, 4 and 7): picks the lap count, opens the lesson
// dialogs at their points, counts drifts, perfect drifts and boosts against the on-screen
// goals, moves the sub-step on, reports completed steps and leaves for the lobby. One per
// track entry (a new object each time); its car subscriptions end with it.
class TrackTutorialController : public RaceLessons {
public:
    using Sub = TutorialControllerEx::TutorialSubType;
    static constexpr int MAX_DRIFT_COUNT = 3;
    static constexpr int MAX_PERFECT_DRIFT_COUNT = 3;
    static constexpr int MAX_SUPER_BOOST_COUNT = 2;
    static constexpr double SkipDelay = 1.0;

    std::function<void()> _onCallback;
    Sub _tutorialSubType = Sub::None;
    drift::Ref<BezierCar> _bezierCar;
    drift::Ref<DriftCar> _driftCar;
    drift::Ref<BoostCar> _boostCar;
    drift::Ref<TutorialGoal> _tutorialGoalDrift, _tutorialGoalPerfectDrift, _tutorialGoalSuperBoosts;
    int _driftCount = 0, _perfectDriftCount = 0, _superBoostsCount = 0;
    drift::RoutineHandle _IECheckSkipButton;

    void Init() override;
    void OnCheckTutorial(std::function<void()> onStartCallback) override;
    void OnCheckTutorial();
    void OnStartRace() override {}
    void OnUpdateRacing(float processPlayer) override;
    void OnDestroy() override;

    void LeaveToLobby();
    void OnSkipButton();

    void OnOpenTutorialControll();
    void OnOpenTutorialDrift();
    void OnOpenTutorialDriftDone();
    void OnOpenTutorialPerfectDrift();
    void OnOpenTutorialPerfectDriftDone();
    void OnOpenTutorialSuperBoost();
    void OnOpenTutorialSuperBoostDone();
    void OnOpenTutorialFirstRacingDone();
    void OnOpenTutorialRivalRacingDone();
    void OnOpenTutorialRivalRacing2Done();
    void OnOpenTutorialLicense();
    void OnOpenDriftGaol();
    void OnOpenPerfectDriftGaol();
    void OnOpenSuperBoostGoal();

    void OnFireBoost(bool isSuper);
    void OnStartDift() {}
    void OnStopDift(DriftCar::StopType stopType);
    void OnShortBoost();

    // The main step this race was entered with (what the skip completes).
    int EntryStep() const { return _entryStep; }

    // Installs the race flow's factory: the lesson component on the host object.
    static void InstallIntoRaceFlow();

private:
    void SetSub(Sub sub);
    void StartCountdown();
    void RaiseComplete(int step);
    // Opens the sub-step's lesson; `afterOpen` runs right after asking (before it shows), then
    // `onClosed` when it has closed, or at once when it cannot be shown.
    void OpenLesson(Sub sub, const std::function<void()>& afterOpen, std::function<void()> onClosed);
    void OnSkip();
    drift::Routine SkipButtonRoutine();

    drift::Subscription _subFireBoost, _subStartDrift, _subStopDrift, _subShortBoost;
    int _entryStep = 0;
    bool _countdownStarted = false;
    bool _skipped = false;
};
