/*
 * Keeps an on/off state, mirrors it in the alpha of the graphic and leaves exclusivity to the
 * group. Clicks and setters meet in Set, which does nothing when the value is unchanged.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace drift {

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = g;
    if (g) {
        g->RegisterToggle(this);
        // A toggle that joins while on turns the others off, and their listeners are told.
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->crossFadeAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group_.Get();
    // The last toggle of a group that allows no empty choice cannot be turned off.
    if (!on && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        bool other = false;
        for (Toggle* t : g->ActiveToggles()) other = other || t != this;
        if (!other) return;
    }
    isOn_ = on;
    ShowGraphic();
    // The others go off first, so their false events come before this toggle's true event.
    if (on && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

} // namespace drift
