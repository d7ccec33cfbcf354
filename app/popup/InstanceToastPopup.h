#pragma once
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/ui/Text.h"

// The transient toast: one line of text that slides up, stays 1.5 s of real
// time and closes by itself (a tap closes it earlier). Pooled in "PopupCommon";
// the open call's argument is the already translated text.
class InstanceToastPopup : public KelDialog {
public:
    drift::Ref<drift::Text> _textContents;
    drift::Ref<drift::GameObject> _rtMessageBG; // sized to the text
    drift::Ref<drift::GameObject> _rtContents;  // slides up
    drift::Ref<drift::GameObject> _rtMessage;
    std::string _strContents;

    static constexpr float BG_MARGIN = 40.0f;
    static constexpr float BG_HEIGHT = 64.0f;
    static constexpr float SHOWN_Y = 140.0f;
    static constexpr float SLIDE_TIME = 1.0f;
    static constexpr float SHOW_TIME = 1.5f;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnClickCancel();

    static constexpr const char* DialogName = "InstanceToastPopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    drift::Routine IEWaitAndClose();
    drift::RoutineHandle _wait;
};
