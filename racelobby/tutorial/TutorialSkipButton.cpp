/*
 * Offers a skip button that appears only after a delay and then runs the action the opener passed
 * in. Enabling and Init both hide the button, and one routine shows it again.
 */
#include "racelobby/tutorial/TutorialSkipButton.h"

#include "app/dialog/DialogRegistry.h"
#include "app/popup/PopupLayout.h"
#include "platform/l10n/Localization.h"

using namespace drift;

void TutorialSkipButton::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void TutorialSkipButton::OnEnableFS() { PopupLayout::SetActive(_goButton, false); }

void TutorialSkipButton::Init() {
    PopupLayout::SetActive(_goButton, false);
    // A reused dialog may still have a timer running. Left alone, one started 4 s earlier would
    // show the button after 6 s instead of 10.
    StopRoutine(_showButton);
    _showButton = StartRoutine(ShowButtonLater());
}

Routine TutorialSkipButton::ShowButtonLater() {
    co_await Seconds(ButtonDelay);
    PopupLayout::SetActive(_goButton, true);
}

void TutorialSkipButton::OnClick() {
    // An opener may leave the action empty; calling an empty std::function would throw.
    if (_popupData.onClick) _popupData.onClick();
}

void TutorialSkipButton::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* dialog = root.AddComponent<TutorialSkipButton>();
    dialog->SetDialogType(Type::Popup);
    // Top right, clear of the race's own controls; nothing else of the screen is blocked.
    Button* button = PopupLayout::MakeButton("Skip", root.transform(), {780, 420}, {260, 100},
                                             Color(0.15f, 0.15f, 0.18f, 0.85f),
                                             Localization::Translate("Tutorial/str_Skip"));
    button->onClick.Add(dialog, &TutorialSkipButton::OnClick);
    dialog->_goButton = button->gameObject();
    // The template itself starts hidden, like each later opening.
    button->gameObject()->SetActive(false);
}

void TutorialSkipButton::RegisterTemplate() { DialogRegistry::Register(DialogName, &TutorialSkipButton::Build); }
