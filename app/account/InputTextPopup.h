#pragma once
#include <functional>
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

// A one-line text prompt with a title and a message (both shown as given; the caller
// translates them). Accept hands the entered text over; Cancel closes it. Pooled in "PopupCommon".
class InputTextPopup : public KelDialog {
public:
    class PopupData {
    public:
        std::function<void(const std::string&)> actionAccept;
        std::string title;
        std::string msg;
        PopupData() = default;
        PopupData(std::string strTitle, std::string message, std::function<void(const std::string&)> accept)
            : actionAccept(std::move(accept)), title(std::move(strTitle)), msg(std::move(message)) {}
    };

    drift::Ref<drift::InputField> _inputField;
    drift::Ref<drift::Text> _textTitle;
    drift::Ref<drift::Text> _textMsg;
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> _goTint;
    PopupData _popupData;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnClickAccept();
    void OnClickCancel();

    static constexpr const char* DialogName = "InputTextPopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
