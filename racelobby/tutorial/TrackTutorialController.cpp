/*
 * Drives the scripted lessons of a race from the player's saved step and sub-step. OnCheckTutorial
 * sets the lap count and picks a lesson; OpenLesson runs one callback as soon as the dialog is
 * requested, usually to move the sub-step on, and another on close, to spawn a goal, start the
 * countdown or leave. Car events feed the counters, and a full counter saves the next sub-step and
 * calls OnCheckTutorial again, while OnUpdateRacing opens other lessons by race progress. The
 * `_Check` sub-steps mark the stretches spent waiting for the player, and a counter moves only in
 * its own one.
 */
#include "racelobby/tutorial/TrackTutorialController.h"

#include <string>

#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/tutorial/TutorialLesson.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/flow/GamePlayController.h"
#include "racelobby/tutorial/TutorialGoal.h"
#include "racelobby/tutorial/TutorialSkipButton.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

void TrackTutorialController::InstallIntoRaceFlow() {
    // A factory is stored rather than an instance, so every call adds a new component whose
    // latches, _countdownStarted and _skipped, begin as false.
    RaceLessons::Factory = [](GameObject& host) -> RaceLessons* { return host.AddComponent<TrackTutorialController>(); };
}

void TrackTutorialController::Init() {
    GameObject* car = Engine::FindWithTag("PlayerCar");
    _tutorialGoalDrift = nullptr;
    _tutorialGoalPerfectDrift = nullptr;
    _tutorialGoalSuperBoosts = nullptr;
    // Counts are not saved with the sub-step, so a goal begins again from zero after Init.
    _driftCount = _perfectDriftCount = _superBoostsCount = 0;
    if (car) {
        // A reference that is already set is kept; the tagged car only fills the gaps.
        if (!_bezierCar) _bezierCar = car->GetComponent<BezierCar>();
        if (!_driftCar) _driftCar = car->GetComponent<DriftCar>();
        if (!_boostCar) _boostCar = car->GetComponent<BoostCar>();
    }
    // Scoped: the pooled car outlives this scene's component, so the tokens go with it.
    if (BezierCar* bezier = _bezierCar.Get())
        _subFireBoost = bezier->onFireBoost.Subscribe([this](bool isSuper) { OnFireBoost(isSuper); });
    if (DriftCar* drift = _driftCar.Get()) {
        _subStartDrift = drift->onStartDrift.Subscribe([this] { OnStartDift(); });
        _subStopDrift = drift->onStopDrift.Subscribe([this](DriftCar::StopType t) { OnStopDift(t); });
        _subShortBoost = drift->onShortBoost.Subscribe([this] { OnShortBoost(); });
    }
}

void TrackTutorialController::OnDestroy() {
    // The handlers capture a raw `this`, so they must be cut before the component goes. The
    // pending skip routine is stopped as well, or it could still bring up a button for a race that
    // is over.
    _subFireBoost.Reset();
    _subStartDrift.Reset();
    _subStopDrift.Reset();
    _subShortBoost.Reset();
    StopRoutine(_IECheckSkipButton);
}

// Keeps the cached and the stored sub-step equal. The event handlers test the cached one and
// OnCheckTutorial reloads it from the stored one, so a write to just one of them would be lost or
// would misdirect the next check.
void TrackTutorialController::SetSub(Sub sub) {
    _tutorialSubType = sub;
    PF_PlayerData::PlayerData.tutorialSub(static_cast<int>(sub));
}

void TrackTutorialController::StartCountdown() {
    // Several paths end here, such as closing the first lesson and the fallback in
    // OnCheckTutorial. The latch is set before the callback runs, so a call made from inside it
    // does nothing.
    if (_countdownStarted) return;
    _countdownStarted = true;
    if (_onCallback) _onCallback();
}

void TrackTutorialController::RaiseComplete(int step) {
    TutorialChannel::RaiseGameplayEvent(Types::TutorialComplete, std::to_string(step));
}

void TrackTutorialController::OnCheckTutorial(std::function<void()> onStartCallback) {
    _onCallback = std::move(onStartCallback);
    // Taken before any lesson opens, since completing a step may move the saved value on while
    // OnSkip still has to name the step of this race.
    _entryStep = PF_PlayerData::PlayerData.tutorial;
    OnCheckTutorial();
}

void TrackTutorialController::OnCheckTutorial() {
    _tutorialSubType = static_cast<Sub>(PF_PlayerData::PlayerData.tutorialSub());
    const int step = PF_PlayerData::PlayerData.tutorial;
    bool opened = true;
    switch (step) {
    case 1:
        // Steps 1 and 2 end through LeaveToLobby, not by distance, hence a lap limit that practice
        // is not expected to reach.
        PF_GamePlay::maxLapCount = 1000;
        // A full run of step 1 goes: Controll, Drift1, three drifts, Drift2, PerfectDrift1, three
        // short boosts, PerfectDrift2, lobby. Drift1 normally opens from OnUpdateRacing; the
        // others after Controll come through this switch.
        switch (_tutorialSubType) {
        case Sub::RaceLobby_1_1_Controll: OnOpenTutorialControll(); break;
        case Sub::RaceLobby_1_1_Drift1: OnOpenTutorialDrift(); break;
        case Sub::RaceLobby_1_1_Drift2: OnOpenTutorialDriftDone(); break;
        case Sub::RaceLobby_1_1_PerfectDrift1: OnOpenTutorialPerfectDrift(); break;
        case Sub::RaceLobby_1_1_PerfectDrift2: OnOpenTutorialPerfectDriftDone(); break;
        default: opened = false; break;
        }
        break;
    case 2:
        PF_GamePlay::maxLapCount = 1000;
        switch (_tutorialSubType) {
        case Sub::RaceLobby_1_2_SuperBoost1: OnOpenTutorialSuperBoost(); break;
        case Sub::RaceLobby_1_2_SuperBoost2: OnOpenTutorialSuperBoostDone(); break;
        default: opened = false; break;
        }
        break;
    case 3:
        PF_GamePlay::maxLapCount = 1;
        // Whatever sub-step was saved is overwritten, so the race of this step always starts from
        // its beginning. The marker arms the matching branch in OnUpdateRacing, which opens the
        // lesson near the finish.
        SetSub(Sub::RaceLobby_1_3_FirstRacing_Check);
        StartCountdown();
        break;
    case 4:
        PF_GamePlay::maxLapCount = 1;
        SetSub(Sub::RaceLobby_1_4_1_RivalRacing_Check);
        StartCountdown();
        break;
    case 7:
        // Two laps go with the 199.5 threshold in OnUpdateRacing, as one lap goes with 99.5.
        // Change a lap count here and its threshold there together.
        PF_GamePlay::maxLapCount = 2;
        SetSub(Sub::RaceLobby_1_5_Revenge_Check);
        StartCountdown();
        break;
    default: opened = false; break;
    }
    // No lesson for this state: the race must not wait for one (once only: a later check
    // during the race never starts the countdown again).
    if (!opened) StartCountdown();
}

// The follow-up sits in a shared pointer because both the dialog's close callback and the fallback
// at the end may need it, and only one of the two is meant to run it.
void TrackTutorialController::OpenLesson(Sub sub, const std::function<void()>& afterOpen, std::function<void()> onClosed) {
    // A lesson that cannot show (no row, no dialog) runs its follow-up at once.
    auto follow = std::make_shared<std::function<void()>>(std::move(onClosed));
    // A lesson still on screen when the race scene goes reaches no destroyed component.
    Ref<TrackTutorialController> self(this);
    const bool shown = TutorialLesson::Open(sub, [follow, self] {
        if (self && *follow) (*follow)();
    });
    // Must stay ahead of the fallback, which may read the sub-step stored here. After Drift2, for
    // example, afterOpen saves PerfectDrift1 and the follow-up calls OnCheckTutorial; in the other
    // order that check would find Drift2 again and reopen the same lesson.
    if (afterOpen) afterOpen();
    if (!shown && *follow) (*follow)();
}

void TrackTutorialController::OnUpdateRacing(float processPlayer) {
    // Each branch moves the sub-step away from the value it tests before returning, so repeated
    // progress updates open a lesson once. At 3.645 exactly nothing happens yet; at 3.7 the drift
    // lesson opens and the sub-step becomes Drift1_Check.
    if (processPlayer > 3.645f && _tutorialSubType == Sub::RaceLobby_1_1_Drift1) {
        OnOpenTutorialDrift();
    } else if (processPlayer >= 99.5f && _tutorialSubType == Sub::RaceLobby_1_4_1_RivalRacing_Check) {
        SetSub(Sub::RaceLobby_1_4_1_RivalRacing1);
        MarlAnalytics::LogEvent("Qx_tuto_5");
        OnOpenTutorialRivalRacingDone();
    } else if (processPlayer >= 99.5f && _tutorialSubType == Sub::RaceLobby_1_3_FirstRacing_Check) {
        SetSub(Sub::RaceLobby_1_3_FirstRacing1);
        MarlAnalytics::LogEvent("Qx_tuto_4");
        OnOpenTutorialFirstRacingDone();
    } else if (processPlayer >= 199.5f && _tutorialSubType == Sub::RaceLobby_1_5_Revenge_Check) {
        SetSub(Sub::RaceLobby_1_5_Revenge_Result);
        MarlAnalytics::LogEvent("Qx_tuto_10");
        OnOpenTutorialRivalRacing2Done();
    }
}

void TrackTutorialController::LeaveToLobby() { GamePlayController::RaiseGameplayEvent(Types::FinishRace, ""); }

// ---- the lessons ----

void TrackTutorialController::OnOpenTutorialControll() {
    // The race stands still until this lesson closes. Drift1 is stored already, but its lesson
    // waits for the car to pass the progress mark in OnUpdateRacing.
    OpenLesson(Sub::RaceLobby_1_1_Controll, [this] { SetSub(Sub::RaceLobby_1_1_Drift1); }, [this] {
        StartCountdown();
        OnSkipButton();
    });
}

void TrackTutorialController::OnOpenTutorialDrift() {
    // The goal is spawned on close, so a drift that ends while the dialog is up is not counted:
    // OnStopDift finds no goal.
    OpenLesson(Sub::RaceLobby_1_1_Drift1, [this] { SetSub(Sub::RaceLobby_1_1_Drift1_Check); }, [this] { OnOpenDriftGaol(); });
}

void TrackTutorialController::OnOpenTutorialDriftDone() {
    TutorialGoal::DoDeSpawn(_tutorialGoalDrift.Get());
    // Dropping the reference makes OnStopDift return at its null test, whatever becomes of the
    // despawned object.
    _tutorialGoalDrift = nullptr;
    OpenLesson(Sub::RaceLobby_1_1_Drift2, [this] { SetSub(Sub::RaceLobby_1_1_PerfectDrift1); }, [this] { OnCheckTutorial(); });
}

void TrackTutorialController::OnOpenTutorialPerfectDrift() {
    OpenLesson(Sub::RaceLobby_1_1_PerfectDrift1, [this] { SetSub(Sub::RaceLobby_1_1_PerfectDrift1_Check); },
               [this] { OnOpenPerfectDriftGaol(); });
}

void TrackTutorialController::OnOpenTutorialPerfectDriftDone() {
    TutorialGoal::DoDeSpawn(_tutorialGoalPerfectDrift.Get());
    _tutorialGoalPerfectDrift = nullptr;
    // Completion is reported when the dialog is requested, so it does not depend on the player
    // closing it; only the return to the lobby waits. The closing lessons of steps 2, 3 and 4 use
    // the same order.
    OpenLesson(Sub::RaceLobby_1_1_PerfectDrift2, [this] { RaiseComplete(PF_PlayerData::PlayerData.tutorial); },
               [this] { LeaveToLobby(); });
}

void TrackTutorialController::OnOpenTutorialSuperBoost() {
    // Step 2 has no controls lesson before this one, so closing it also has to start the countdown
    // and the skip timer.
    OpenLesson(Sub::RaceLobby_1_2_SuperBoost1, [this] { SetSub(Sub::RaceLobby_1_2_SuperBoost1_Check); }, [this] {
        StartCountdown();
        OnOpenSuperBoostGoal();
        OnSkipButton();
    });
}

void TrackTutorialController::OnOpenTutorialSuperBoostDone() {
    TutorialGoal::DoDeSpawn(_tutorialGoalSuperBoosts.Get());
    _tutorialGoalSuperBoosts = nullptr;
    OpenLesson(Sub::RaceLobby_1_2_SuperBoost2, [this] { RaiseComplete(PF_PlayerData::PlayerData.tutorial); },
               [this] { LeaveToLobby(); });
}

void TrackTutorialController::OnOpenTutorialFirstRacingDone() {
    OpenLesson(Sub::RaceLobby_1_3_FirstRacing1, [this] { RaiseComplete(PF_PlayerData::PlayerData.tutorial); },
               [this] { LeaveToLobby(); });
}

void TrackTutorialController::OnOpenTutorialRivalRacingDone() {
    OpenLesson(Sub::RaceLobby_1_4_1_RivalRacing1, [this] { RaiseComplete(PF_PlayerData::PlayerData.tutorial); },
               [this] { LeaveToLobby(); });
}

void TrackTutorialController::OnOpenTutorialRivalRacing2Done() {
    // Step 7 ends with two dialogs in a row. The step is not completed here but in
    // OnOpenTutorialLicense, which opens when this one closes.
    OpenLesson(Sub::RaceLobby_1_5_Revenge_Result, [this] { SetSub(Sub::RaceLobby_1_5_Revenge_NickName); },
               [this] { OnOpenTutorialLicense(); });
}

void TrackTutorialController::OnOpenTutorialLicense() {
    OpenLesson(Sub::RaceLobby_1_5_Revenge_NickName, [this] { RaiseComplete(PF_PlayerData::PlayerData.tutorial); },
               [this] { LeaveToLobby(); });
}

// ---- the goals ----

void TrackTutorialController::OnOpenDriftGaol() {
    // Play resumes at normal speed for the goal, whatever the scale was during the lesson.
    Time::SetTimeScale(1);
    _tutorialGoalDrift = TutorialGoal::DoSpawn();
    if (TutorialGoal* goal = _tutorialGoalDrift.Get()) {
        goal->UpdateData(Sub::RaceLobby_1_1_Drift1);
        goal->SetValue(0);
    }
}

void TrackTutorialController::OnOpenPerfectDriftGaol() {
    Time::SetTimeScale(1);
    _tutorialGoalPerfectDrift = TutorialGoal::DoSpawn();
    if (TutorialGoal* goal = _tutorialGoalPerfectDrift.Get()) {
        goal->UpdateData(Sub::RaceLobby_1_1_PerfectDrift1);
        goal->SetValue(0);
    }
}

void TrackTutorialController::OnOpenSuperBoostGoal() {
    _tutorialGoalSuperBoosts = TutorialGoal::DoSpawn();
    if (TutorialGoal* goal = _tutorialGoalSuperBoosts.Get()) {
        goal->UpdateData(Sub::RaceLobby_1_2_SuperBoost1);
        goal->SetValue(0);
    }
}

// ---- counting ----

void TrackTutorialController::OnStopDift(DriftCar::StopType) {
    TutorialGoal* goal = _tutorialGoalDrift.Get();
    if (!goal || _tutorialSubType != Sub::RaceLobby_1_1_Drift1_Check) return;
    // Drifts count whatever their StopType. With a maximum of 3, the first two show 1 and 2 and
    // return; the third shows 3 and goes on to the next lesson.
    goal->SetValue(++_driftCount);
    if (_driftCount < MAX_DRIFT_COUNT) return;
    // Saved before OnCheckTutorial, which reloads the stored sub-step and would otherwise find
    // Drift1_Check, a value with no lesson.
    SetSub(Sub::RaceLobby_1_1_Drift2);
    MarlAnalytics::LogEvent("Qx_tuto_1");
    OnCheckTutorial();
}

void TrackTutorialController::OnShortBoost() {
    TutorialGoal* goal = _tutorialGoalPerfectDrift.Get();
    // Short boosts made before the goal appears, or after the third one has moved the sub-step on,
    // leave the count alone.
    if (!goal || _tutorialSubType != Sub::RaceLobby_1_1_PerfectDrift1_Check) return;
    goal->SetValue(++_perfectDriftCount);
    if (_perfectDriftCount < MAX_PERFECT_DRIFT_COUNT) return;
    SetSub(Sub::RaceLobby_1_1_PerfectDrift2);
    MarlAnalytics::LogEvent("Qx_tuto_2");
    OnCheckTutorial();
}

void TrackTutorialController::OnFireBoost(bool) {
    TutorialGoal* goal = _tutorialGoalSuperBoosts.Get();
    if (!goal || _tutorialSubType != Sub::RaceLobby_1_2_SuperBoost1_Check) return;
    goal->SetValue(++_superBoostsCount);
    // The goal shows 1 and returns, then shows 2 and opens the closing lesson of step 2.
    if (_superBoostsCount < MAX_SUPER_BOOST_COUNT) return;
    SetSub(Sub::RaceLobby_1_2_SuperBoost2);
    MarlAnalytics::LogEvent("Qx_tuto_3");
    OnCheckTutorial();
}

// ---- the skip ----

void TrackTutorialController::OnSkipButton() {
    // A second request restarts the delay instead of adding a second routine, so one button at
    // most is pending.
    StopRoutine(_IECheckSkipButton);
    _IECheckSkipButton = StartRoutine(SkipButtonRoutine());
}

Routine TrackTutorialController::SkipButtonRoutine() {
    co_await Seconds(SkipDelay);
    TutorialSkipButton::PopupData data;
    // The popup may outlive the race scene; the reference then yields null and the press does
    // nothing.
    Ref<TrackTutorialController> self(this);
    data.onClick = [self] {
        if (TrackTutorialController* lessons = self.Get()) lessons->OnSkip();
    };
    KelDialogManager::Instance()->DoShowPopup(TutorialSkipButton::DialogName, data);
}

void TrackTutorialController::OnSkip() {
    // One-shot, and always the step this race was entered with: a press after the done
    // lesson already completed it is refused by the controller's stale-step guard.
    if (_skipped) return;
    _skipped = true;
    RaiseComplete(_entryStep);
    LeaveToLobby();
}
