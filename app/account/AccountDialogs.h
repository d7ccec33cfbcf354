#pragma once
#include "app/account/OptionAccountCont.h"
#include "app/dialog/KelDialog.h"

// Registers the templates of the account dialogs: nickname, country, text prompt, network
// error, player id, the three licence dialogs, the flag grid's row and the lobby's link prompt.
// The account pane (OptionAccountCont) lives in the options dialog.
class AccountDialogs {
public:
    static void RegisterTemplates();
};
