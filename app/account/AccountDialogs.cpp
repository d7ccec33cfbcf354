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
    DialogRegistry::Register(AccountPanePopup::DialogName, &AccountPanePopup::Build);
}

void AccountPanePopup::OnShow() {
    if (_accountCont && !PF_PlayerData::isOffLineMode) _accountCont->UpdateAccountInfio(true);
}

void AccountPanePopup::OnClickClose() {
    AccountUi::ClickSound();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void AccountPanePopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<AccountPanePopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {1200, 720}, Color(0.16f, 0.18f, 0.24f, 1));
    Transform& contents = panel->gameObject()->transform();
    popup->_accountCont = OptionAccountCont::Build(contents);
    Button* close = PopupLayout::MakeButton("Close", contents, {0, -300}, {260, 90}, Color(0.35f, 0.35f, 0.4f, 1),
                                            Localization::Translate("str_Cancel"));
    close->onClick.Add(popup, &AccountPanePopup::OnClickClose);
}
