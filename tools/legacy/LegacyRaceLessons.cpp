/*
 * Runs two old lessons: a drift lesson driven by race progress, and a tap prompt with a message
 * bubble. The drift lesson moves forward one state at a time. Progress reports open and close the
 * zone, a drift start is what leads from one to the other, and a timer after the race start arms
 * the whole. Its slow motion changes the global time scale, so each way out of the lesson has to
 * put that back.
 */
#include "tools/legacy/LegacyRaceLessons.h"

#include "app/core/KelCoroutine.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"
#include "race/car/BezierCar.h"

using namespace drift;
using State = GameTutor::TutorDriftState;

namespace {
// Does nothing for a missing object or one already in the wanted state, so OnClear can run again
// on each report after the lesson.
void SetOn(const Ref<GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
} // namespace

// ---- GameTutor ----

void GameTutor::OnEnterTrack(GameObject* goPlayer) {
    // In Ready, progress reports match no branch, so nothing happens until the timer of
    // OnStartRace has run.
    _driftState = State::Ready;
    if (!_bezierCar && goPlayer) _bezierCar = goPlayer->GetComponent<BezierCar>();
    if (BezierCar* car = _bezierCar.Get())
        _progress = car->onTrackProgressWithLap.Subscribe([this](int i, float p) { OnTrackProgress(i, p); });
}

void GameTutor::OnStartRace() {
    // The timer runs on the shared KelCoroutine object, not on this component, so the callback
    // checks that the lesson still exists.
    Ref<GameTutor> self(this);
    _start = KelCoroutine::Instance()->WaitTime([self] {
        if (self) self->_driftState = State::WaitEnterDriftZone;
    }, 2.0f);
}

void GameTutor::OnEndRace() { RestoreTimeScale(); }

void GameTutor::OnDriftStart() {
    // Drifts before the zone or after the first one in it are ignored.
    if (_driftState != State::WaitDrift) return;
    OnDrift();
    _driftState = State::WaitLeaveDriftZone;
}

// At most one step is taken per report: at 27 the zone opens, a drift then moves the state on,
// 31.5 ends the lesson, and the report after that hides it. The second threshold has no effect
// until the player has drifted.
void GameTutor::OnTrackProgress(int, float progress) {
    if (_driftState == State::Clear) {
        OnClear();
    } else if (_driftState == State::WaitEnterDriftZone && progress > 26.7f) {
        OnEnterDriftZone();
        _driftState = State::WaitDrift;
    } else if (_driftState == State::WaitLeaveDriftZone && progress > 31.1f) {
        OnLeaveDriftZone();
        // The lesson is over: the next report hides it (going back to WaitEnterDriftZone would
        // re-enter the zone at once, past 26.7 already).
        _driftState = State::Clear;
    }
}

void GameTutor::OnEnterDriftZone() {
    Time::SetTimeScale(0.1f);
    // Lets OnDisable and OnDestroy restore the time scale only if this lesson lowered it, leaving
    // a scale set elsewhere alone.
    _slowed = true;
    SetOn(_goGameTutorPanel, true);
    SetOn(_goParticleDriftEnter, true);
    SetOn(_goParticleDriftLeave, false);
}

void GameTutor::OnDrift() {
    RestoreTimeScale();
    SetOn(_goParticleDriftEnter, false);
    SetOn(_goParticleDriftLeave, false);
    SetOn(_goImageOnDrift, true);
}

void GameTutor::OnLeaveDriftZone() {
    RestoreTimeScale();
    SetOn(_goParticleDriftEnter, false);
}

void GameTutor::OnClear() {
    SetOn(_goGameTutorPanel, false);
    SetOn(_goParticleDriftEnter, false);
    SetOn(_goParticleDriftLeave, false);
    SetOn(_goImageOnDrift, false);
}

void GameTutor::RestoreTimeScale() {
    Time::SetTimeScale(1);
    _slowed = false;
}

void GameTutor::OnDisable() {
    if (_slowed) RestoreTimeScale();
}

void GameTutor::OnDestroy() {
    _progress.Reset();
    if (_slowed) RestoreTimeScale();
}

// ---- TutorialTouchSpin360Popup ----

void TutorialTouchSpin360Popup::WaitPress(bool on) {
    StopRoutine(_IEWaitPress);
    SetOn(_goArea, on);
    if (on) ShowMessage(true, Localization::Translate("Tutorial/str_Press"));
    else ShowMessage(false, "");
}

void TutorialTouchSpin360Popup::ShowMessage(bool show, const std::string& message) {
    GameObject* box = _rtMessage.Get();
    // A hide still running would otherwise finish later, clearing the new text and switching the
    // bubble off.
    if (box) Tween::Kill(&box->transform());
    if (show) {
        if (Text* t = _textMessage.Get()) t->text = message;
        SetOn(_goMessage, true);
        if (box) Tween::Scale(&box->transform(), 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
        return;
    }
    // Runs after the shrink, so the text stays readable while the bubble closes; without a box
    // there is no tween to wait for and it runs at once.
    auto done = [this] {
        if (Text* t = _textMessage.Get()) t->text.clear();
        SetOn(_goMessage, false);
    };
    if (box) Tween::Scale(&box->transform(), 0.01f, 0.1f).SetUpdate(true).OnComplete(done);
    else done();
}
