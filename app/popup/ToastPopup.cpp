/*
 * Shows a general message box with up to three buttons and runs the action of the one pressed.
 * OnSet stores the opener's data in _popupData, and OnShow then switches the buttons on or off,
 * centres the visible ones and sets the texts. The three click handlers share CloseThenRun, which
 * closes the box before the action runs, while DoGoBack takes a shorter way to the cancel action.
 * Build creates the objects and links them to the fields.
 */
#include "app/popup/ToastPopup.h"

#include <vector>

#include "app/audio/AudioManager.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"

using namespace drift;

ToastPopup::PopupData::PopupData(std::string strTitle, std::string message, bool showAccept, NoParamCallback aAccept,
                                 bool showDecline, NoParamCallback aDecline, bool showCancle, NoParamCallback aCancel)
    : acceptButton(showAccept),
      declineButton(showDecline),
      cancelButton(showCancle),
      actionAccept(std::move(aAccept)),
      actionDecline(std::move(aDecline)),
      actionCancel(std::move(aCancel)),
      title(std::move(strTitle)),
      msg(std::move(message)) {}

// aAd is only tested for presence. Decline and cancel get no action in this form, so pressing
// either just plays the click and closes the box.
ToastPopup::PopupData::PopupData(std::string notEnoughMoneyTitle, std::string notEnoughMoneyMsg, NoParamCallback aAccept,
                                 NoParamCallback aAd)
    : acceptButton(true),
      declineButton(!aAd),
      cancelButton(true),
      actionAccept(std::move(aAccept)),
      title(std::move(notEnoughMoneyTitle)),
      msg(std::move(notEnoughMoneyMsg)) {}

void ToastPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void ToastPopup::OnEnableFS() {
    // Unscaled: the box also pops in while the game is paused.
    if (!_rtContents) return;
    Transform* panel = &_rtContents->transform();
    // The box is pooled, so a tween from the last opening may still run on this panel and would
    // overwrite the small starting scale.
    Tween::Kill(panel);
    panel->SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
    Tween::Scale(panel, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
}

void ToastPopup::OnShow() {
    // These switches must come before the loop below, which picks the buttons to place by
    // activeSelf.
    if (_goAccept) _goAccept->SetActive(_popupData.acceptButton);
    if (_goDecline) _goDecline->SetActive(_popupData.declineButton);
    if (_goCancel) _goCancel->SetActive(_popupData.cancelButton);
    // The shown buttons side by side, centred under the message.
    std::vector<GameObject*> shown;
    for (const Ref<GameObject>& go : {_goAccept, _goDecline, _goCancel})
        if (go && go->activeSelf()) shown.push_back(go.Get());
    for (size_t i = 0; i < shown.size(); ++i) {
        // Spreads the buttons evenly around x 0. With three shown, i - 1 gives -280, 0 and 280;
        // with two, i - 0.5 gives -140 and 140; a single button lands on 0.
        const float x = (static_cast<float>(i) - (static_cast<float>(shown.size()) - 1) / 2) * BUTTON_SPACING;
        shown[i]->rectTransform()->anchoredPosition = Vector2(x, BUTTON_Y);
    }
    if (_textTitle) _textTitle->text = _popupData.title;
    if (_textMsg) _textMsg->text = _popupData.msg;
}

// Runs the cancel action if there is one, whether or not the cancel button is shown. Unlike
// OnClickCancel it neither plays the click nor asks the manager to hide the box.
void ToastPopup::DoGoBack() {
    if (_popupData.actionCancel) _popupData.actionCancel();
}

// The action is taken by value, so this call holds its own copy and does not depend on _popupData
// while the box closes. An empty action means the button only closes the box.
void ToastPopup::CloseThenRun(NoParamCallback action) {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoHideMe(DialogName, true, nullptr);
    // The box has left the stack but is still closing: an action that opens
    // another ToastPopup now is refused by the dialog manager.
    if (action) action();
}

void ToastPopup::OnClickAccept() { CloseThenRun(_popupData.actionAccept); }
void ToastPopup::OnClickDecline() { CloseThenRun(_popupData.actionDecline); }
void ToastPopup::OnClickCancel() { CloseThenRun(_popupData.actionCancel); }

void ToastPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    ToastPopup* popup = root.AddComponent<ToastPopup>();
    popup->SetDialogType(Type::Popup);
    Image* tint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), Vector2(0, 0), Vector2(900, 520),
                                      Color(0.16f, 0.18f, 0.24f, 1));
    Transform& contents = panel->gameObject()->transform();
    Text* title = PopupLayout::Label("Title", contents, Vector2(0, 190), Vector2(820, 80), 48, Color(1, 0.85f, 0.3f, 1));
    Text* msg = PopupLayout::Label("Message", contents, Vector2(0, 40), Vector2(820, 200), 36, Color::white());
    // The button positions given here last only until OnShow, which recomputes them for the
    // visible buttons. The captions are translated here and OnShow does not touch them.
    Button* accept = PopupLayout::MakeButton("Accept", contents, Vector2(-260, -180), Vector2(240, 96),
                                             Color(0.2f, 0.6f, 0.3f, 1), Localization::Translate("str_Confirm"));
    Button* decline = PopupLayout::MakeButton("Decline", contents, Vector2(0, -180), Vector2(240, 96),
                                              Color(0.6f, 0.25f, 0.2f, 1), Localization::Translate("str_No"));
    Button* cancel = PopupLayout::MakeButton("Cancel", contents, Vector2(260, -180), Vector2(240, 96),
                                             Color(0.35f, 0.35f, 0.4f, 1), Localization::Translate("str_Cancel"));
    accept->onClick.Add(popup, &ToastPopup::OnClickAccept);
    decline->onClick.Add(popup, &ToastPopup::OnClickDecline);
    cancel->onClick.Add(popup, &ToastPopup::OnClickCancel);

    popup->_goTint = tint->gameObject();
    popup->_rtContents = panel->gameObject();
    popup->_textTitle = title;
    popup->_textMsg = msg;
    popup->_goAccept = accept->gameObject();
    popup->_goDecline = decline->gameObject();
    popup->_goCancel = cancel->gameObject();
}

void ToastPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &ToastPopup::Build); }
