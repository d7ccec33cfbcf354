#pragma once
#include <set>

#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace drift {

// Colours of a Selectable's target graphic per state (multiplied onto its colour).
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
enum class SelectableTransition { None, ColorTint };

// Base of the interactive widgets: the interactable switch (also off when a
// parent canvas group is not interactable) and the colour transition of the
// target graphic, which changes at once with the state.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    Ref<Graphic> targetGraphic; // defaults to the graphic on the same object
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Own switch, canvas groups above, and enabled in an active object.
    bool IsInteractable() const;
    SelectionState currentState() const;
    bool isPointerInside() const { return !inside_.empty(); }
    bool isPointerDown() const { return !down_.empty(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnSelect() override {}
    void OnDeselect() override {}

protected:
    void ApplyTransition();

private:
    bool interactable_ = true;
    bool defaultTried_ = false; // looked for a graphic added after this component
    std::set<int> inside_, down_; // pointer ids
};

} // namespace drift
