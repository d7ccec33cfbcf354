#pragma once
#include <functional>
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/ui/Text.h"

// The general message box: a title, a message and up to three buttons
// (accept, decline, cancel), each with an optional action. Pooled in
// "PopupCommon"; texts come translated from the caller.
class ToastPopup : public KelDialog {
public:
    class PopupData {
    public:
        bool acceptButton = false;
        bool declineButton = false;
        bool cancelButton = false;
        NoParamCallback actionAccept;
        NoParamCallback actionDecline;
        NoParamCallback actionCancel;
        std::string title;
        std::string msg;

        PopupData() = default;
        PopupData(std::string strTitle, std::string message, bool showAccept, NoParamCallback aAccept, bool showDecline,
                  NoParamCallback aDecline, bool showCancle, NoParamCallback aCancel);
        // The not-enough-money form: accept and cancel, decline only without an
        // ad action. The ad action is not kept: no button runs it.
        PopupData(std::string notEnoughMoneyTitle, std::string notEnoughMoneyMsg, NoParamCallback aAccept,
                  NoParamCallback aAd);
    };

    drift::Ref<drift::Text> _textTitle;
    drift::Ref<drift::Text> _textMsg;
    drift::Ref<drift::GameObject> _goAccept;
    drift::Ref<drift::GameObject> _goDecline;
    drift::Ref<drift::GameObject> _goCancel;
    drift::Ref<drift::GameObject> _rtContents; // the panel that pops in
    drift::Ref<drift::GameObject> _goTint;
    PopupData _popupData;

    static constexpr float BUTTON_Y = -180.0f;
    static constexpr float BUTTON_SPACING = 280.0f;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void DoGoBack() override;

    // Each plays the click, closes the box, then runs its action.
    void OnClickAccept();
    void OnClickDecline();
    void OnClickCancel();

    static constexpr const char* DialogName = "ToastPopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    void CloseThenRun(NoParamCallback action);
};
