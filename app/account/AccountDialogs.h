#pragma once
#include "app/account/OptionAccountCont.h"
#include "app/dialog/KelDialog.h"

// Registers the templates of the account dialogs: nickname, country, text prompt, network
// error, player id, the three licence dialogs, the flag grid's row, the lobby's link prompt and
// the stand-alone host of the account pane.
class AccountDialogs {
public:
    static void RegisterTemplates();
};

// A dialog that holds only the account pane, until the options dialog hosts it: shown, it
// refreshes the pane (online unless in guest mode). Loaded by name.
class AccountPanePopup : public KelDialog {
public:
    drift::Ref<OptionAccountCont> _accountCont;
    void OnShow() override;
    void OnClickClose();

    static constexpr const char* DialogName = "AccountPanePopup";
    static void Build(drift::GameObject& root);
};
