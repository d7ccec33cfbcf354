#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace drift {

class ToggleGroup;

// An on/off switch. A click flips it; in a group, turning one on turns the
// others off (and the last one stays on unless the group allows none).
// `graphic` (the checkmark) is shown only while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

} // namespace drift
