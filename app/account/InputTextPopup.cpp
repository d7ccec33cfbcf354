/*
 * Prompts for a line of text and hands it back through a callback. The caller's PopupData arrives
 * in OnSet, OnShow copies it into the widgets, and Accept passes the field's text to the stored
 * action before it hides the dialog. OnSet has to come before OnShow, which reads only the stored
 * copy. Build makes the widget tree and wires the buttons, and RegisterTemplate ties it to the
 * dialog's name.
 */
#include "app/account/InputTextPopup.h"

#include "app/account/AccountUi.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/l10n/Localization.h"

using namespace drift;

void InputTextPopup::OnSet(const std::any& data) {
    // Data of another type leaves the earlier _popupData in place, its action included.
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

// Only the Contents panel is animated; the tint is its sibling and is not touched.
void InputTextPopup::OnEnableFS() { AccountUi::PopIn(_rtContents.Get(), 0.1f, 0.2f, true); }

void InputTextPopup::OnShow() {
    if (_textTitle) _textTitle->text = _popupData.title;
    if (_textMsg) _textMsg->text = _popupData.msg;
    // Emptied on each show because a pooled instance can still hold the text typed last time.
    if (_inputField) _inputField->SetText("");
}

void InputTextPopup::OnClickAccept() {
    AccountUi::ClickSound();
    // The text goes out unchecked, so the action must cope with an empty string, which it also
    // gets when there is no field.
    if (_popupData.actionAccept) _popupData.actionAccept(_inputField ? _inputField->text() : std::string());
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void InputTextPopup::OnClickCancel() { KelDialogManager::Instance()->DoHideMe(DialogName, true); }

void InputTextPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<InputTextPopup>();
    popup->SetDialogType(Type::Popup);
    Image* tint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {900, 560}, Color(0.16f, 0.18f, 0.24f, 1));
    Transform& contents = panel->gameObject()->transform();
    Text* title = PopupLayout::Label("Title", contents, {0, 210}, {820, 70}, 44, Color(1, 0.85f, 0.3f, 1));
    Text* msg = PopupLayout::Label("Message", contents, {0, 110}, {820, 100}, 34, Color::white());
    Image* fieldBg = PopupLayout::Panel("Input", contents, {0, -10}, {760, 100}, Color(0.92f, 0.93f, 0.96f, 1));
    auto* field = fieldBg->gameObject()->AddComponent<InputField>();
    field->textComponent = PopupLayout::Label("Text", fieldBg->gameObject()->transform(), {0, 0}, {740, 90}, 40,
                                              Color(0.1f, 0.1f, 0.12f, 1));
    // The two buttons stand 320 apart and are 260 wide, which leaves a gap of 60.
    Button* accept = PopupLayout::MakeButton("Accept", contents, {-160, -190}, {260, 96}, Color(0.2f, 0.6f, 0.3f, 1),
                                             Localization::Translate("str_Confirm"));
    Button* cancel = PopupLayout::MakeButton("Cancel", contents, {160, -190}, {260, 96}, Color(0.35f, 0.35f, 0.4f, 1),
                                             Localization::Translate("str_Cancel"));
    accept->onClick.Add(popup, &InputTextPopup::OnClickAccept);
    cancel->onClick.Add(popup, &InputTextPopup::OnClickCancel);
    popup->_inputField = field;
    popup->_textTitle = title;
    popup->_textMsg = msg;
    popup->_rtContents = panel->gameObject();
    popup->_goTint = tint->gameObject();
}

void InputTextPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &InputTextPopup::Build); }
