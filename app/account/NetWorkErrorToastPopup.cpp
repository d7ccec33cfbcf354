/*
 * Tells the player that there is no connection, with fixed texts and three buttons that all end in
 * Close. It takes no data, so a caller only has to show it by name, as
 * OptionAccountCont::CheckOnline does. Build makes the widgets and wires the buttons, and
 * RegisterTemplate ties it to the dialog's name.
 */
#include "app/account/NetWorkErrorToastPopup.h"

#include "app/account/AccountUi.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/l10n/Localization.h"

using namespace drift;

void NetWorkErrorToastPopup::OnEnableFS() { AccountUi::PopIn(_rtContents.Get(), 0.1f, 0.2f, true); }

// Shared end of the three button handlers; it reports no choice back, so a caller cannot tell
// which button was pressed.
void NetWorkErrorToastPopup::Close() {
    AccountUi::ClickSound();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void NetWorkErrorToastPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<NetWorkErrorToastPopup>();
    popup->SetDialogType(Type::Popup);
    Image* tint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {900, 480}, Color(0.16f, 0.18f, 0.24f, 1));
    Transform& contents = panel->gameObject()->transform();
    Text* title = PopupLayout::Label("Title", contents, {0, 170}, {820, 70}, 44, Color(1, 0.85f, 0.3f, 1));
    // The texts are translated once, here, because OnShow does nothing; an instance that is shown
    // again keeps the language it was built in.
    title->text = Localization::Translate("Notice/str_Notice");
    Text* msg = PopupLayout::Label("Message", contents, {0, 30}, {820, 160}, 34, Color::white());
    msg->text = Localization::Translate("Notice/str_Disconnected");
    // The three buttons stand 280 apart and are 240 wide, which leaves gaps of 40.
    Button* accept = PopupLayout::MakeButton("Accept", contents, {-280, -160}, {240, 96}, Color(0.2f, 0.6f, 0.3f, 1),
                                             Localization::Translate("str_Confirm"));
    Button* decline = PopupLayout::MakeButton("Decline", contents, {0, -160}, {240, 96}, Color(0.6f, 0.25f, 0.2f, 1),
                                              Localization::Translate("str_No"));
    Button* cancel = PopupLayout::MakeButton("Cancel", contents, {280, -160}, {240, 96}, Color(0.35f, 0.35f, 0.4f, 1),
                                             Localization::Translate("str_Cancel"));
    accept->onClick.Add(popup, &NetWorkErrorToastPopup::OnClickAccept);
    decline->onClick.Add(popup, &NetWorkErrorToastPopup::OnClickDecline);
    cancel->onClick.Add(popup, &NetWorkErrorToastPopup::OnClickCancel);
    popup->_rtContents = panel->gameObject();
    popup->_goTint = tint->gameObject();
}

void NetWorkErrorToastPopup::RegisterTemplate() {
    DialogRegistry::Register(DialogName, &NetWorkErrorToastPopup::Build);
}
