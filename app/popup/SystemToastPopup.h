#pragma once
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/ui/Text.h"

// The plain message box of the title scene's notices (update required,
// maintenance, banned): a message, an OK button and an optional No button.
// Loaded from "Prefabs/Dialog/SystemToastPopup" and destroyed on close.
class SystemToastPopup : public KelDialog {
public:
    class PopupData {
    public:
        std::string _msg;
        std::string _strOk;
        NoParamCallback _onOk;
        std::string _strNo; // empty: no No button
        NoParamCallback _onNo;

        PopupData() = default;
        PopupData(std::string message, std::string strOk, std::string strNo, NoParamCallback onOk, NoParamCallback onNo);
    };

    drift::Ref<drift::Text> _textMsg;
    drift::Ref<drift::Text> _textOk;
    drift::Ref<drift::Text> _textNo;
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> _goTint;
    drift::Ref<drift::GameObject> _goYes;
    drift::Ref<drift::GameObject> _goNo;
    PopupData _popupData;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;

    // OK and No run their action first, then close.
    void OnClickAccept();
    void OnClickDeny();
    void OnClickClose();

    static constexpr const char* DialogName = "SystemToastPopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
