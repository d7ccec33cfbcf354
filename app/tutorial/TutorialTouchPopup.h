#pragma once
#include <any>
#include <functional>
#include <utility>

#include "app/dialog/KelDialog.h"

// The story tutorial's full-screen tap overlay ("TutorialTouchPopup", pooled in "PopupCommon"):
// it holds a guided sequence until the player taps. The first tap closes it and then runs the
// action it was opened with, so the action may open the overlay again. Opened as a popup with a
// PopupData argument; without one the tap only closes it. The race lobby, the loot-box screen,
// the garage and the upgrade and evolution dialogs use it, which is why it lives here and not
// beside the lessons.
class TutorialTouchPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "TutorialTouchPopup";

    struct PopupData {
        std::function<void()> action;
        PopupData() = default;
        explicit PopupData(std::function<void()> onTap) : action(std::move(onTap)) {}
    };

    PopupData _popupData;

    // Keeps the argument when it is a PopupData, or a bare action as one (a reuse without one keeps
    // nothing of the last).
    void OnSet(const std::any& data) override;
    void OnShow() override {}
    void OnHide() override;
    // Bound to the full-screen tap area: closes the overlay by its name; the action runs once the
    // close has finished (the dialog stack would refuse a reopen while the name is still closing).
    void OnClicktint();

    // Opens the overlay as a popup with `action` as its tap action.
    static void Show(std::function<void()> action);

    static void Build(drift::GameObject& root);
    static void RegisterTemplate();
};
