#pragma once
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/ui/PointerHandlers.h"

namespace drift {

enum class MovementType { Unrestricted, Elastic, Clamped };

// A scroll view: dragging moves `content` (a child of the viewport) inside the
// viewport, and after a release it coasts with its velocity, slowing by
// `decelerationRate` per second, and springs back inside the bounds when
// Elastic. Positions use unscaled time, so lists scroll while the game is paused.
// The normalised position is 0..1 per axis (x: 0 left; y: 0 bottom, 1 top).
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vector2 velocity; // canvas units per second; game code may set it
    Event<Vector2> onValueChanged; // the normalised position, after every change

    RectTransform* content() const;
    void SetContent(RectTransform* rt);
    // The clipping rectangle; the scroll view's own when none is set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* rt);

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }
    void StopMovement() { velocity = {0, 0}; }
    bool isDragging() const { return dragging_; }
    // Moves the content (and a drag in progress with it) by `delta`: how looping lists wrap.
    void ShiftContent(Vector2 delta);
    // Raises onValueChanged now if the content moved since the last report.
    void ReportIfMoved();

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    // Content and view in the viewport's local units (content padded to the view size when smaller).
    Bounds ContentBounds() const;
    Bounds ViewBounds() const;

private:
    void SetNormalizedAxis(int axis, float v);
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    float ScreenToLocal() const;

    Ref<GameObject> contentObj_, viewportObj_;
    RectTransform* content_ = nullptr;
    RectTransform* viewport_ = nullptr;
    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_;
    Vector2 prevPosition_;
    bool hasReported_ = false;
    Vector2 reported_;
    Bounds reportedView_{};
};

} // namespace drift
