#pragma once
#include <any>
#include <functional>

#include "app/dialog/KelDialog.h"

// The skip button of the two teaching races ("TutorialSkipButton", a popup in "PopupCommon").
// Its template calls Init on show: the button hides for 10 s of game time. A press runs the
// argument's action; the dialog stays until the race scene is left.
class TutorialSkipButton : public KelDialog {
public:
    static constexpr const char* DialogName = "TutorialSkipButton";
    static constexpr double ButtonDelay = 10.0;

    struct PopupData {
        std::function<void()> onClick;
    };

    PopupData _popupData;
    drift::Ref<drift::GameObject> _goButton;

    void OnSet(const std::any& data) override;
    // Hidden from the moment the dialog is enabled (a pooled copy kept the last race's shown
    // button), so it cannot be pressed in the frames before Init runs.
    void OnEnableFS() override;
    void OnShow() override { Init(); }
    void Init();
    void OnClick();

    static void Build(drift::GameObject& root);
    static void RegisterTemplate();

private:
    drift::Routine ShowButtonLater();
    drift::RoutineHandle _showButton;
};
