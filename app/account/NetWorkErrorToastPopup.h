#pragma once
#include "app/dialog/KelDialog.h"

// The message shown when an online-only option is used without a connection (guest mode) or a
// check found no answer. Every button closes it. Pooled in "PopupCommon".
class NetWorkErrorToastPopup : public KelDialog {
public:
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> _goTint;

    void OnEnableFS() override;
    void OnSet(const std::any&) override {}
    void OnShow() override {}
    void OnClickAccept() { Close(); }
    void OnClickDecline() { Close(); }
    void OnClickCancel() { Close(); }

    static constexpr const char* DialogName = "NetWorkErrorToastPopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    void Close();
};
