/*
 * Builds the licence card once for the dialogs that use it and hands back pointers to its parts.
 * Build creates the controls without any click handlers; the calling dialog copies the pointers it
 * needs and wires the buttons itself. Fill is separate because its texts are renewed at each
 * showing, while the card is built once per dialog object.
 */
#include "app/account/DriverCard.h"

#include "app/account/AccountUi.h"
#include "app/popup/PopupLayout.h"
#include "platform/l10n/Localization.h"

using namespace drift;

// The dialog component must already be on the root, since its type is set here. `withCancel`
// decides both whether a Cancel button exists and where Confirm sits.
DriverCard::Layout DriverCard::Build(GameObject& root, KelDialog& dialog, bool withCancel) {
    root.EnsureRectTransform().StretchToParent();
    dialog.SetDialogType(KelDialog::Type::Popup);
    Layout l;
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {1100, 640}, Color(0.2f, 0.24f, 0.32f, 1));
    Transform& card = panel->gameObject()->transform();
    l.contents = panel->gameObject();
    Text* title = PopupLayout::Label("Title", card, {0, 260}, {1000, 70}, 46, Color(1, 0.85f, 0.3f, 1));
    title->text = Localization::Translate("Notice/str_DriverLicense");
    l.flag = PopupLayout::Rect("Flag", card, {-360, 60}, {240, 160})->AddComponent<RawImage>();
    l.changeCountry = PopupLayout::MakeButton("ChangeCountry", card, {-360, -80}, {240, 70}, Color(0.3f, 0.4f, 0.6f, 1),
                                              Localization::Translate("Notice/str_SelectCountry"));
    l.nickName = PopupLayout::Label("NickName", card, {160, 130}, {560, 80}, 52, Color::white());
    l.changeName = PopupLayout::MakeButton("ChangeName", card, {160, 40}, {300, 70}, Color(0.3f, 0.4f, 0.6f, 1),
                                           Localization::Translate("Notice/str_ChangeName"));
    l.licenceNo = PopupLayout::Label("LicenseNo", card, {160, -50}, {560, 50}, 34, Color(0.85f, 0.85f, 0.9f, 1));
    l.validDate = PopupLayout::Label("ValidDate", card, {160, -100}, {560, 50}, 34, Color(0.85f, 0.85f, 0.9f, 1));
    Image* field = PopupLayout::Panel("Input", card, {160, -160}, {560, 60}, Color(0.92f, 0.93f, 0.96f, 1));
    l.input = field->gameObject()->AddComponent<InputField>();
    l.input->textComponent = PopupLayout::Label("Text", field->gameObject()->transform(), {0, 0}, {540, 56}, 28,
                                                Color(0.1f, 0.1f, 0.12f, 1));
    // The input starts hidden. It is still returned in the layout, so a dialog can attach to it.
    field->gameObject()->SetActive(false);
    // Alone, Confirm is centred at x 0. With Cancel the two 280 wide buttons sit at -160 and 160,
    // covering -300 to -20 and 20 to 300, which leaves a gap of 40.
    const float confirmX = withCancel ? -160.0f : 0.0f;
    l.confirm = PopupLayout::MakeButton("Confirm", card, {confirmX, -250}, {280, 96}, Color(0.2f, 0.6f, 0.3f, 1),
                                        Localization::Translate("str_Confirm"));
    // The button's own image is returned too, so that a dialog can change its material, for
    // instance to grey it.
    l.confirmImage = l.confirm->gameObject()->GetComponent<Image>();
    if (withCancel)
        l.cancel = PopupLayout::MakeButton("Cancel", card, {160, -250}, {280, 96}, Color(0.35f, 0.35f, 0.4f, 1),
                                           Localization::Translate("str_Cancel"));
    return l;
}

// Either text may be null and is then skipped. The number is random, so it differs between
// showings and must not be used to identify an account.
void DriverCard::Fill(Text* validDate, Text* licenceNo) {
    if (validDate) validDate->text = AccountUi::LicenceValidDate();
    if (licenceNo) licenceNo->text = AccountUi::LicenceNumber();
}
