#pragma once
#include <any>
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// The touch tutorial race's four prompt dialogs, loaded from "Prefabs/Dialog/" (not pooled,
// destroyed on close). Each shows a speech box that pops in (0.2 s, out-back, real time) with a
// background of the text's preferred width + 120 by a fixed height.
class TutorialRacePrompt : public KelDialog {
public:
    drift::Ref<drift::GameObject> _rtContents, _goMessage, _rtMessage, _goMessageTab, _rtMessageBG;
    drift::Ref<drift::Text> _textMessage;
    float _messageBGHeight = 200;
    float _hiddenScale = 0.01f;

    void ShowMessage(bool show, const std::string& text = {});
    void CloseSelf(const std::string& name);
    // The tap mark after 0.5 s of scaled time.
    drift::Routine IEInform(std::string key);
    drift::RoutineHandle _inform;
};

// Paged explanations at the start line (Inform01 to Inform04) and near the end (endInfom01).
class TutorialStartLinePopup : public TutorialRacePrompt {
public:
    static constexpr const char* DialogName = "TutorialStartLinePopup";
    enum class TutorialState { Inform01 = 0, Inform02 = 1, Inform03 = 2, Inform04 = 3, endInfom01 = 4 };
    TutorialState _state = TutorialState::Inform01, _startState = TutorialState::Inform01;

    void OnEnableFS() override;
    void OnSet(const std::any& data) override;
    void OnShow() override { ChangeState(_startState); }
    void ChangeState(TutorialState s);
    void OnClickToNext();
    void OnClickClose() { CloseSelf(DialogName); }
    static const char* KeyOf(TutorialState s);
};

// The drift zone explained while the game is frozen.
class TutorialDriftInformPopup : public TutorialRacePrompt {
public:
    static constexpr const char* DialogName = "TutorialDriftInformPopup";
    enum class TutorialState { Inform01 = 0, Inform02 = 1, Inform03 = 2, Inform04 = 3 };
    TutorialState _state = TutorialState::Inform01;
    drift::Ref<drift::GameObject> _rtDriftzone;

    void OnEnableFS() override;
    void OnShow() override { ChangeState(TutorialState::Inform01); }
    void ChangeState(TutorialState s);
    void OnClickToNext();
    void OnClickClose() { CloseSelf(DialogName); }
};

// Press, release and spin prompts over the drift button; stays open until the scene ends.
class TutorialTouchDriftPopup : public TutorialRacePrompt {
public:
    static constexpr const char* DialogName = "TutorialTouchDriftPopup";
    drift::Ref<drift::GameObject> _goArea, _goSpinWarning, _goDriftZone;

    void OnEnableFS() override;
    void WaitPress(bool on);
    void WaitRelease(bool on);
    void WaitSpin(bool on);
    void ShowTouchMessage(bool show, const std::string& key = {});
};

// The boost prompt: the gauge highlight blinks (0.2 s off, 1 s on, real time) until a boost.
class TutorialUsingBoostPopup : public TutorialRacePrompt {
public:
    static constexpr const char* DialogName = "TutorialUsingBoostPopup";
    drift::Ref<drift::GameObject> _goAreaGauge, _goAreaButton2, _goHandEffectRight;
    drift::Ref<drift::Text> _textState;
    drift::RoutineHandle _IEWaitBoost;

    void OnEnableFS() override;
    void WaitBoost(bool on);
    void OnClickClose() { CloseSelf(DialogName); }
    drift::Routine IEBlink();
};

class TutorialRacePrompts {
public:
    static void RegisterTemplates();
};
