/*
 * Holds references to its toggles and, when one reports that it is on, turns off the others. Dead
 * references are skipped when reading and dropped at the next unregistration.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/ui/Toggle.h"

namespace drift {

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : toggles_)
        if (r.Get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    for (auto& r : toggles_) {
        Toggle* t = r.Get();
        if (!t || t == on || !t->isOn_) continue;
        // Written directly, so Set's group check is not repeated for each toggle; the graphic and
        // event must therefore be handled here.
        t->isOn_ = false;
        t->ShowGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool keep = allowSwitchOff;
    // Set refuses to turn off the last active toggle while this is false, so it is lifted for the
    // loop.
    allowSwitchOff = true;
    for (auto& r : toggles_)
        if (Toggle* t = r.Get()) t->Set(false, sendCallback);
    allowSwitchOff = keep;
}

} // namespace drift
