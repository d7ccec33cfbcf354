/*
 * Hooks the account dialogs into the dialog system: each class's RegisterTemplate is called once,
 * and the ones shown here hand DialogRegistry a dialog name and a Build function. The dialogs open
 * one another by that name through KelDialogManager, so this has to run before the first of them
 * is shown. Toast dialogs they also open, such as "InstanceToastPopup", are not registered here.
 */
#include "app/account/AccountDialogs.h"

#include "app/account/AccountUi.h"
#include "app/account/CountrySelectPopup.h"
#include "app/account/DriverLicenseModifyPopup.h"
#include "app/account/DriverLicensePopup.h"
#include "app/account/InputTextPopup.h"
#include "app/account/NationFlagList.h"
#include "app/account/NetWorkErrorToastPopup.h"
#include "app/account/NewDriverCreatePopup.h"
#include "app/signin/NickNameCreatePopup.h"
#include "app/account/PlatformSignin.h"
#include "app/account/SignInWithPlayerIdPopup.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"

using namespace drift;

void AccountDialogs::RegisterTemplates() {
    NationFlagList::RegisterTemplate();
    NickNameCreatePopup::RegisterTemplate();
    CountrySelectPopup::RegisterTemplate();
    InputTextPopup::RegisterTemplate();
    NetWorkErrorToastPopup::RegisterTemplate();
    SignInWithPlayerIdPopup::RegisterTemplate();
    DriverLicensePopup::RegisterTemplate();
    DriverLicenseModifyPopup::RegisterTemplate();
    NewDriverCreatePopup::RegisterTemplate();
    PlatformSignin::RegisterTemplate();
}
