/*
 * Tracks which pointers are over or pressing a widget and tints its target graphic to match.
 * Pointer events edit the two id sets, currentState derives a state from them and from
 * IsInteractable, and ApplyTransition writes the tint. Update repeats that last step each time it
 * runs, since a canvas group above can change without telling the widget.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace drift {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    defaultTried_ = targetGraphic != nullptr;
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
    // Drops the held pointer ids so that a widget enabled again doesn't start out highlighted or
    // pressed.
    inside_.clear();
    down_.clear();
    ApplyTransition();
}

void Selectable::Update() { ApplyTransition(); } // follows canvas-group changes

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    if (!v) down_.clear();
    ApplyTransition();
}

// Walks from this object to the root; one enabled, non-interactable group is enough to block it. A
// group with ignoreParentGroups ends the walk, but only after the other groups on its object are
// checked.
bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    for (Transform* t = &transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats highlighted.
SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (!down_.empty()) return SelectionState::Pressed;
    if (!inside_.empty()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyTransition() {
    // Looks once more for a graphic added after Awake; the flag keeps the search from repeating on
    // each update.
    if (!targetGraphic && !defaultTried_) {
        defaultTried_ = true;
        targetGraphic = GetComponent<Graphic>();
    }
    if (!targetGraphic || transition != SelectableTransition::ColorTint) return;
    Color c = colors.normalColor;
    switch (isActiveAndEnabled() ? currentState() : SelectionState::Normal) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    float k = colors.colorMultiplier;
    targetGraphic->tint = {Mathf::Clamp01(c.r * k), Mathf::Clamp01(c.g * k), Mathf::Clamp01(c.b * k), Mathf::Clamp01(c.a * k)};
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (IsInteractable()) down_.insert(e.pointerId);
    ApplyTransition();
}
void Selectable::OnPointerUp(const PointerEventData& e) {
    // Erased even when not interactable, so a release can't leave a pointer stuck as down.
    down_.erase(e.pointerId);
    ApplyTransition();
}
void Selectable::OnPointerEnter(const PointerEventData& e) {
    inside_.insert(e.pointerId);
    ApplyTransition();
}
void Selectable::OnPointerExit(const PointerEventData& e) {
    inside_.erase(e.pointerId);
    ApplyTransition();
}

} // namespace drift
