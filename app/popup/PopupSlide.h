#pragma once
#include "platform/core/Core.h"

// A dialog whose contents slide in from the right: parked off to the right with the cancel
// button hidden when the dialog is enabled, then eased to the centre when it shows, the cancel
// button coming back once the contents land (if the dialog still stands).
class PopupSlide {
public:
    static void ParkRight(const drift::Ref<drift::GameObject>& contents, const drift::Ref<drift::GameObject>& cancel);
    static void SlideIn(const drift::Ref<drift::GameObject>& contents, const drift::Ref<drift::GameObject>& cancel,
                        drift::Ref<drift::Object> dialog);
};
