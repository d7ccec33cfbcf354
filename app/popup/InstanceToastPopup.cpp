/*
 * Runs a pooled toast through one cycle of storing the text, resetting the panel, sliding it in
 * and hiding it again by timer or tap. OnShow depends on the earlier steps: it displays the text
 * OnSet stored and slides from the position OnEnableFS restored. Both ways of closing go through
 * the dialog manager, and OnHide then ends the timer.
 */
#include "app/popup/InstanceToastPopup.h"

#include "app/audio/AudioManager.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/tween/Tween.h"

using namespace drift;

void InstanceToastPopup::OnSet(const std::any& data) {
    // An argument of another type leaves the previous text in place.
    if (const std::string* text = DataAs<std::string>(data)) _strContents = *text;
}

void InstanceToastPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::PopInstanceToast);
    if (_rtContents) {
        // A slide left over from an earlier opening is ended first, or it would go on moving the
        // panel after the reset.
        Tween::Kill(_rtContents->rectTransform());
        _rtContents->rectTransform()->anchoredPosition = Vector2(0, 0);
    }
}

void InstanceToastPopup::OnShow() {
    if (_textContents) _textContents->text = _strContents;
    // The width is measured from the text assigned just above: a preferred width of 300 gives a
    // background of 340.
    if (_rtMessageBG && _textContents)
        _rtMessageBG->rectTransform()->sizeDelta = Vector2(_textContents->preferredWidth() + BG_MARGIN, BG_HEIGHT);
    // OutBack runs slightly past 140 and settles back. The slide takes 1 s of the 1.5 s wait, so
    // the toast rests for about half a second.
    if (_rtContents)
        Tween::AnchorPosY(_rtContents->rectTransform(), SHOWN_Y, SLIDE_TIME).SetEase(Ease::OutBack).SetUpdate(true);
    // The wait belongs to this toast: it ends with it and never closes a later one.
    if (_wait.IsRunning()) StopRoutine(_wait);
    _wait = StartRoutine(IEWaitAndClose());
}

void InstanceToastPopup::OnHide() {
    // A tap can hide the toast before its time is up, so the wait may still be pending here.
    if (_wait.IsRunning()) StopRoutine(_wait);
    _wait = {};
}

Routine InstanceToastPopup::IEWaitAndClose() {
    co_await RealSeconds(SHOW_TIME);
    KelDialogManager::Instance()->DoHideMe(DialogName, false, nullptr);
}

void InstanceToastPopup::OnClickCancel() { KelDialogManager::Instance()->DoHideMe(DialogName, false, nullptr); }

void InstanceToastPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    InstanceToastPopup* popup = root.AddComponent<InstanceToastPopup>();
    popup->SetDialogType(Type::Popup);

    // The panel sits in the lower half and slides up from y 0 to y 140.
    GameObject* contents = GameObject::CreateUI("Contents", &root.transform());
    RectTransform* rt = contents->rectTransform();
    // Equal anchors pin the panel to one point, mid-width and a quarter of the way up, so
    // sizeDelta is its actual size.
    rt->anchorMin = Vector2(0.5f, 0.25f);
    rt->anchorMax = Vector2(0.5f, 0.25f);
    rt->sizeDelta = Vector2(1600, BG_HEIGHT);

    GameObject* message = PopupLayout::Rect("Message", contents->transform(), Vector2(0, 0), Vector2(1600, BG_HEIGHT));
    // The width of 400 is only a start value; OnShow replaces it.
    Image* bg = PopupLayout::Panel("MessageBG", message->transform(), Vector2(0, 0), Vector2(400, BG_HEIGHT),
                                   Color(0, 0, 0, 0.75f));
    // The button sits on the background, so the area that takes the tap follows the width of the
    // text.
    Button* tap = bg->gameObject()->AddComponent<Button>();
    tap->onClick.Add(popup, &InstanceToastPopup::OnClickCancel);
    Text* text = PopupLayout::Label("Text", message->transform(), Vector2(0, 0), Vector2(1600, BG_HEIGHT), 34, Color::white());
    text->horizontalOverflow = HorizontalWrapMode::Overflow;

    popup->_rtContents = contents;
    popup->_rtMessage = message;
    popup->_rtMessageBG = bg->gameObject();
    popup->_textContents = text;
}

void InstanceToastPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &InstanceToastPopup::Build); }
