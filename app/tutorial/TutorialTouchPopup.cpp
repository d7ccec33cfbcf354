/*
 * Opens a full-screen tap layer and runs one stored action after the tap has closed it. Show wraps
 * the action in PopupData, OnSet keeps it in _popupData, and OnClicktint moves it into the close
 * callback. RegisterTemplate ties DialogName to Build, which makes the tint and its button.
 */
#include "app/tutorial/TutorialTouchPopup.h"

#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"

using namespace drift;

void TutorialTouchPopup::OnSet(const std::any& data) {
    // An argument of another type leaves _popupData as it was, so the resets in OnHide and
    // OnClicktint are what keep an earlier action from carrying over.
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
    else if (const auto* action = DataAs<std::function<void()>>(data)) _popupData = PopupData(*action);
}

void TutorialTouchPopup::OnHide() { _popupData = {}; }

void TutorialTouchPopup::OnClicktint() {
    // Taken before the close: a second tap while closing finds no action.
    auto action = std::move(_popupData.action);
    _popupData = {};
    KelDialogManager::Instance()->DoHideMe(DialogName, false, [action = std::move(action)] {
        if (action) action();
    });
}

void TutorialTouchPopup::Show(std::function<void()> action) {
    KelDialogManager::Instance()->DoShowPopup(DialogName, PopupData(std::move(action)));
}

void TutorialTouchPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<TutorialTouchPopup>();
    popup->SetDialogType(Type::Popup);
    // The whole screen takes the tap; a faint tint shows that it does.
    Image* tint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.01f));
    Button* tap = tint->gameObject()->AddComponent<Button>();
    tap->onClick.Add(popup, &TutorialTouchPopup::OnClicktint);
}

void TutorialTouchPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &TutorialTouchPopup::Build); }
