/*
 * Forwards a pointer click to onClick while the button is enabled and interactable.
 */
#include "platform/ui/Button.h"

namespace drift {

void Button::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

} // namespace drift
