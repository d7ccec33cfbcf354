/*
 * Runs the touch tutorial as a state machine fed from two sides: a polling routine that compares
 * lap progress with thresholds, and the car's drift, spin and boost events. A threshold acts only
 * in the state it expects, so passing it again does nothing. The time scale is shared between
 * them: the script lowers it when it wants an action, and the action or a popup callback puts it
 * back to 1. Popups arrive through callbacks and are kept as references, tested for null before
 * use.
 */
#include "racelobby/tutorialrace/TutorialPlayController.h"

#include "app/dialog/KelDialogManager.h"
#include "platform/core/Time.h"
#include "race/car/BezierCar.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/flow/RaceHud.h"
#include "racelobby/tutorialrace/TutorialRacePrompts.h"

using namespace drift;
using State = TutorialPlayController::TutorialState;

void TutorialPlayController::LoadTrack() {
    // Cleared for the new race, as a kept boost flag would make the check at 39.2 skip the boost
    // lesson.
    _isUseBoost = false;
    TutorialRaceBase::LoadTrack();
}

void TutorialPlayController::StartRace() {
    _tutorialState = State::Touch_None;
    // Must come before the routine starts: it sets _inRacing, and IETutorial ends at once while
    // that is false.
    BeginScriptedRace();
    KelDialogManager::Instance()->DoShowPopup(
        TutorialStartLinePopup::DialogName, TutorialStartLinePopup::TutorialState::Inform01, nullptr, [this](KelDialog*) {
            StartPlayerCar();
            // Stops an earlier script first, so two routines do not check the same progress.
            StopRoutine(_IETutorial);
            _IETutorial = StartRoutine(IETutorial());
        });
}

Routine TutorialPlayController::IETutorial() {
    while (_inRacing) {
        // Scaled time stretches this poll: at time scale 0.05 the 0.2 s last 4 real seconds, at
        // 0.005 they last 40.
        co_await Seconds(0.2);
        // The race can end during the wait, so the flag is read again before the step.
        if (!_inRacing) break;
        if (PlayerOnTheLap()) CheckProgress(_trackProgress[0]);
    }
}

void TutorialPlayController::CheckProgress(float progress) {
    KelDialogManager* dialogs = KelDialogManager::Instance();
    // The state stays Touch_None until the callback runs. The poll runs on scaled time, so at
    // scale 0 it does not come back here and open the popup twice.
    if (progress > 3.5f && _tutorialState == State::Touch_None) {
        Time::SetTimeScale(0);
        dialogs->DoShowPopup(TutorialDriftInformPopup::DialogName, {}, nullptr, [this](KelDialog*) {
            Time::SetTimeScale(1);
            _tutorialState = State::Touch_Start;
        });
    } else if (progress > 4.5f && _tutorialState == State::Touch_Start) {
        // The state moves on before the popup is requested, so the next poll cannot request it
        // again.
        _tutorialState = State::Touch_Wait;
        Time::SetTimeScale(0.05f);
        dialogs->DoShowPopup(TutorialTouchDriftPopup::DialogName, {}, [this](KelDialog* d) {
            _tutorialTouchDriftPopup = dynamic_cast<TutorialTouchDriftPopup*>(d);
            if (TutorialTouchDriftPopup* p = _tutorialTouchDriftPopup.Get()) p->WaitPress(true);
        });
    } else if (progress > 15 && _tutorialState == State::Touch_Wait) {
        // Ten times slower than the press step. OnStopDrift restores full speed when the button is
        // let go in this state.
        _tutorialState = State::Touch_Release;
        Time::SetTimeScale(0.005f);
        if (TutorialTouchDriftPopup* p = _tutorialTouchDriftPopup.Get()) p->WaitRelease(true);
    } else if (progress > 17.4f && _tutorialState == State::Touch_Release) {
        // Second press. OnStopDrift has no case for Touch_Wait2, so ending this drift brings no
        // new prompt.
        _tutorialState = State::Touch_Wait2;
        Time::SetTimeScale(0.05f);
        if (TutorialTouchDriftPopup* p = _tutorialTouchDriftPopup.Get()) p->WaitPress(true);
    } else if (progress > 39.2f && _tutorialState == State::Touch_Wait2) {
        // A boost used earlier counts: after one at progress 30, the check at 39.3 goes straight
        // to Touch_Boost without refill or popup.
        if (_isUseBoost) {
            _tutorialState = State::Touch_Boost;
        } else {
            _tutorialState = State::Touch_WaitBoost;
            RefillNitro();
            StartRoutine(IEOpenBoost());
            Time::SetTimeScale(0.05f);
        }
    } else if (progress > 85 && _tutorialState == State::Touch_Boost) {
        _tutorialState = State::Touch_Speech;
        dialogs->DoShowPopup(
            TutorialStartLinePopup::DialogName, TutorialStartLinePopup::TutorialState::endInfom01,
            [this](KelDialog*) {
                RefillNitro();
                Time::SetTimeScale(0.1f);
            },
            [](KelDialog*) { Time::SetTimeScale(1); });
    } else if (progress > 93 && _tutorialState != State::Touch_Done) {
        // Unlike the steps above, this one takes whichever state is left over. A player still in
        // Touch_WaitBoost at progress 94 lands here, loses the prompts and gets normal speed back.
        _tutorialState = State::Touch_Done;
        if (TutorialTouchDriftPopup* p = _tutorialTouchDriftPopup.Get()) p->WaitSpin(false);
        if (TutorialUsingBoostPopup* p = _tutorialUsingBoostPopup.Get()) p->WaitBoost(false);
        Time::SetTimeScale(1);
    }
}

Routine TutorialPlayController::IEOpenBoost() {
    co_await NextFrame();
    KelDialogManager::Instance()->DoShowPopup(TutorialUsingBoostPopup::DialogName, {}, [this](KelDialog* d) {
        _tutorialUsingBoostPopup = dynamic_cast<TutorialUsingBoostPopup*>(d);
        if (TutorialUsingBoostPopup* p = _tutorialUsingBoostPopup.Get()) p->WaitBoost(true);
    });
}

void TutorialPlayController::OnStartDrift() {
    // While the script waits for a boost, a drift must not end the slow motion.
    if (_tutorialState != State::Touch_WaitBoost) Time::SetTimeScale(1);
    if (TutorialTouchDriftPopup* p = _tutorialTouchDriftPopup.Get()) p->WaitPress(false);
}

void TutorialPlayController::OnStopDrift(DriftCar::StopType) {
    TutorialTouchDriftPopup* p = _tutorialTouchDriftPopup.Get();
    switch (_tutorialState) {
    case State::Touch_Wait:
        // Let go too early, before progress 15: slow down and ask for the press again.
        Time::SetTimeScale(0.05f);
        if (p) p->WaitPress(true);
        break;
    case State::Touch_Release:
        Time::SetTimeScale(1);
        if (p) p->WaitRelease(false);
        break;
    case State::Touch_Spin:
        Time::SetTimeScale(0.05f);
        if (p) p->WaitSpin(true);
        break;
    default: break;
    }
}

void TutorialPlayController::OnSpin() {
    Time::SetTimeScale(1);
    if (_tutorialState != State::Touch_Spin) return;
    _tutorialState = State::Touch_Done;
    if (TutorialTouchDriftPopup* p = _tutorialTouchDriftPopup.Get()) {
        p->WaitPress(false);
        p->WaitSpin(false);
    }
}

void TutorialPlayController::OnBoost() {
    // Set in whatever state the boost comes, for the check at 39.2 to read later.
    _isUseBoost = true;
    if (_tutorialState == State::Touch_WaitBoost) _tutorialState = State::Touch_Boost;
    Time::SetTimeScale(1);
    if (TutorialUsingBoostPopup* p = _tutorialUsingBoostPopup.Get()) {
        // The reference is dropped before WaitBoost(false) closes the popup, so a later boost or
        // the check at 93 does not close it again.
        _tutorialUsingBoostPopup = nullptr;
        p->WaitBoost(false);
    }
}
