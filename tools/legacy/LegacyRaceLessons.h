#pragma once
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

class BezierCar;
class BoostCar;

// One fixed in-race drift lesson before the data-driven `TrackTutorialController`: past 26.7 %
// of the race the game runs at 0.1 speed with the lesson panel until the player drifts; past
// 31.1 % the lesson is over (state Clear), and the next progress report hides it. Mended: the
// time scale is 1 again at the race's end and when the lesson is disabled or destroyed.
class GameTutor : public drift::Component {
public:
    enum class TutorDriftState { Ready = 0, WaitEnterDriftZone = 1, WaitDrift = 2, OnDrift = 3, WaitLeaveDriftZone = 4, Clear = 5 };

    drift::Ref<drift::GameObject> _goGameTutorPanel, _goParticleDriftEnter, _goParticleDriftLeave, _goImageOnDrift;
    BoostCar* _boostCar = nullptr; // not used
    drift::Ref<BezierCar> _bezierCar;
    TutorDriftState _driftState = TutorDriftState::Ready;

    void OnEnterTrack(drift::GameObject* goPlayer);
    void OnStartRace();
    void OnEndRace();
    void OnDriftStart();
    void OnTrackProgress(int index, float progress);
    void OnEnterDriftZone();
    void OnLeaveDriftZone();
    void OnDrift();
    void OnClear();
    void OnDisable() override;
    void OnDestroy() override;

private:
    drift::Subscription _progress;
    drift::RoutineHandle _start;
    bool _slowed = false; // this lesson set the time scale below 1
    void RestoreTimeScale();
};

// The touch tutorial's tap prompt before `TutorialTouchDriftPopup`: a touch area and a bubble
// with "Tutorial/str_Press"; the bubble's tweens run in unscaled time.
class TutorialTouchSpin360Popup : public KelDialog {
public:
    static constexpr const char* DialogName = "TutorialTouchSpin360Popup";
    drift::Ref<drift::GameObject> _goArea, _rtContents, _goMessage, _rtMessage;
    drift::Ref<drift::Text> _textMessage;
    drift::RoutineHandle _IEWaitPress, _IEWaitRelease; // only ever stopped

    void WaitPress(bool on);
    void WaitSpin(bool on) { WaitPress(on); }
    void ShowMessage(bool show, const std::string& message);
};
