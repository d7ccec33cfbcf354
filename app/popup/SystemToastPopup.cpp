/*
 * Shows a message box with an OK button and an optional No button. OnSet copies the opener's data
 * into _popupData, which OnShow reads to fill the texts and place the buttons, so OnSet has to
 * come first. A click runs the matching action and then OnClickClose, which has KelDialogManager
 * hide the dialog. Build makes the object tree and stores the references the other methods use,
 * and RegisterTemplate enters it in DialogRegistry under DialogName.
 */
#include "app/popup/SystemToastPopup.h"

#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/tween/Tween.h"

using namespace drift;

// The initialisers follow the declaration order of the members, where each caption stands beside
// its callback, while the parameters give both captions first.
SystemToastPopup::PopupData::PopupData(std::string message, std::string strOk, std::string strNo, NoParamCallback onOk,
                                       NoParamCallback onNo)
    : _msg(std::move(message)),
      _strOk(std::move(strOk)),
      _onOk(std::move(onOk)),
      _strNo(std::move(strNo)),
      _onNo(std::move(onNo)) {}

void SystemToastPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void SystemToastPopup::OnEnableFS() {
    if (!_rtContents) return;
    Transform* panel = &_rtContents->transform();
    // A scale tween left over from an earlier opening would fight the reset below, so it is
    // stopped first.
    Tween::Kill(panel);
    panel->SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
    Tween::Scale(panel, 1.0f, 0.2f).SetEase(Ease::OutBack);
}

void SystemToastPopup::OnShow() {
    if (_textMsg) _textMsg->text = _popupData._msg;
    if (_textOk) _textOk->text = _popupData._strOk;
    const bool hasNo = !_popupData._strNo.empty();
    if (_goNo) _goNo->SetActive(hasNo);
    if (hasNo && _textNo) _textNo->text = _popupData._strNo;
    // Alone, OK sits in the middle at x 0; with a No caption it moves to -150, opposite the No
    // button that Build puts at 150.
    if (_goYes) _goYes->rectTransform()->anchoredPosition = Vector2(hasNo ? -150.0f : 0.0f, -150.0f);
}

void SystemToastPopup::OnClickAccept() {
    if (_popupData._onOk) _popupData._onOk();
    OnClickClose();
}

void SystemToastPopup::OnClickDeny() {
    if (_popupData._onNo) _popupData._onNo();
    OnClickClose();
}

void SystemToastPopup::OnClickClose() {
    gameObject()->SetActive(false);
    KelDialogManager::Instance()->DoHideMe(DialogName, true, nullptr);
}

void SystemToastPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    SystemToastPopup* popup = root.AddComponent<SystemToastPopup>();
    popup->SetDialogType(Type::Popup);
    Image* tint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.7f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), Vector2(0, 0), Vector2(900, 460),
                                      Color(0.14f, 0.15f, 0.2f, 1));
    Transform& contents = panel->gameObject()->transform();
    Text* msg = PopupLayout::Label("Message", contents, Vector2(0, 60), Vector2(820, 240), 36, Color::white());
    Button* yes = PopupLayout::MakeButton("Ok", contents, Vector2(-150, -150), Vector2(260, 96), Color(0.2f, 0.6f, 0.3f, 1), "");
    Button* no = PopupLayout::MakeButton("No", contents, Vector2(150, -150), Vector2(260, 96), Color(0.45f, 0.45f, 0.5f, 1), "");
    yes->onClick.Add(popup, &SystemToastPopup::OnClickAccept);
    no->onClick.Add(popup, &SystemToastPopup::OnClickDeny);

    popup->_goTint = tint->gameObject();
    popup->_rtContents = panel->gameObject();
    popup->_textMsg = msg;
    popup->_goYes = yes->gameObject();
    popup->_goNo = no->gameObject();
    // Both captions are built empty, and OnShow fills them through these references.
    popup->_textOk = yes->gameObject()->GetComponentInChildren<Text>();
    popup->_textNo = no->gameObject()->GetComponentInChildren<Text>();
}

void SystemToastPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &SystemToastPopup::Build); }
