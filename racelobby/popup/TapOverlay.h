#pragma once
#include <functional>

// Opens the tutorial's full-screen tap overlay "TutorialTouchPopup" as a popup; its first tap
// closes it and runs `action`. Until the overlay's own argument type is in the tree the action
// goes as a plain callback.
class TapOverlay {
public:
    static constexpr const char* DialogName = "TutorialTouchPopup";
    static void Open(std::function<void()> action);
};
