#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace drift {

// A clickable widget: onClick runs on a click while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(const PointerEventData& e) override;
};

} // namespace drift
