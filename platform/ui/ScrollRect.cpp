/*
 * Moves a content rectangle inside a viewport by dragging, coasting and springing back, and
 * reports its normalised position. Drag handlers place the content from positions recorded in
 * OnBeginDrag, while LateUpdate measures the drag speed and moves the content once dragging_ is
 * off. Both ask CalculateOffset how far the content is past an edge, which compares ContentBounds
 * with ViewBounds in viewport units. Positions from dragging, motion and the normalised setters go
 * through SetContentPosition, which holds a disabled axis still; ShiftContent writes directly.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/core/Time.h"

namespace drift {
namespace {

// Steps a critically damped spring towards target and updates velocity in place. ex approximates
// exp(-omega * dt) with a polynomial, so the step stays stable when dt is large.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float ex = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * ex;
    float out = target + (change + temp) * ex;
    // True when the step passed the target from either side, or landed on it from above; the
    // result then snaps to the target with zero velocity.
    if ((target - current > 0.0f) == (out > target)) { // never overshoot
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

// Turns an overshoot into a smaller one that keeps its sign and approaches viewSize without
// reaching it. An overshoot of 100 in a view of 400 gives (1 - 1 / 1.1375) * 400, about 48.
float RubberDelta(float overStretching, float viewSize) {
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

float Axis(Vector2 v, int a) { return a == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int a, float f) { (a == 0 ? v.x : v.y) = f; }

} // namespace

RectTransform* ScrollRect::content() const { return contentObj_ ? content_ : nullptr; }
void ScrollRect::SetContent(RectTransform* rt) {
    content_ = rt;
    contentObj_ = rt ? rt->gameObject() : nullptr;
    // Makes the next ReportIfMoved record the new content's position as a baseline without raising
    // the event.
    hasReported_ = false;
}
RectTransform* ScrollRect::viewport() const { return viewportObj_ ? viewport_ : rectTransform(); }
void ScrollRect::SetViewport(RectTransform* rt) {
    viewport_ = rt;
    viewportObj_ = rt ? rt->gameObject() : nullptr;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = viewport();
    if (!v) return {};
    Rect r = v->rect();
    return {{r.x, r.y}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v) return {};
    Rect r = c->rect();
    Vector3 s = c->localScale();
    Vector3 p = c->localPosition();
    // The content's local position is relative to its parent, the viewport.
    Bounds b{{p.x + r.x * s.x, p.y + r.y * s.y}, {p.x + r.xMax() * s.x, p.y + r.yMax() * s.y}};
    // Content that is not a direct child has a local position in another space, so its canvas
    // rectangle is mapped into viewport units. k comes from the widths and serves both axes.
    if (c->parent() != v) {
        Rect cr = c->CanvasRect(), vr = v->CanvasRect();
        Rect vl = v->rect();
        float k = vr.width > 0 ? vl.width / vr.width : 1;
        b.min = {(cr.x - vr.x) * k + vl.x, (cr.y - vr.y) * k + vl.y};
        b.max = b.min + Vector2{cr.width * k, cr.height * k};
    }
    Bounds view = ViewBounds();
    // Smaller than the view: padded around the content's pivot, as if it filled the view.
    for (int a = 0; a < 2; ++a) {
        float excess = Axis(view.size(), a) - Axis(b.size(), a);
        // The pivot decides which side gets the padding: with 300 spare units and a pivot of 1,
        // min drops by 300 and max stays. Afterwards the bounds are at least as large as the view
        // on both axes.
        if (excess > 0) {
            float pv = Axis(c->pivot, a);
            SetAxis(b.min, a, Axis(b.min, a) - excess * pv);
            SetAxis(b.max, a, Axis(b.max, a) + excess * (1 - pv));
        }
    }
    return b;
}

// Returns the correction that brings the content back to the view's edges after a move by delta.
// With the view starting at 0 and the content's min at 30, the offset is -30. Since padded content
// is no smaller than the view, an axis can't have gaps on both sides. The small tolerance keeps
// rounding noise from counting as a gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds c = ContentBounds(), v = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        float mn = Axis(c.min, a) + Axis(delta, a), mx = Axis(c.max, a) + Axis(delta, a);
        if (mn > Axis(v.min, a) + 1e-4f) SetAxis(offset, a, Axis(v.min, a) - mn);
        else if (mx < Axis(v.max, a) - 1e-4f) SetAxis(offset, a, Axis(v.max, a) - mx);
    }
    return offset;
}

float ScrollRect::horizontalNormalizedPosition() const {
    Bounds c = ContentBounds(), v = ViewBounds();
    float range = c.size().x - v.size().x;
    // With nothing to scroll, this avoids dividing by zero and answers with one end or the other.
    if (range <= 1e-4f) return v.min.x > c.min.x ? 1.0f : 0.0f;
    // A view from 0 to 400 over content from -300 to 700 gives 300 / 600 = 0.5. The result isn't
    // clamped, so overscroll reads below 0 or above 1.
    return (v.min.x - c.min.x) / range;
}

float ScrollRect::verticalNormalizedPosition() const {
    Bounds c = ContentBounds(), v = ViewBounds();
    float range = c.size().y - v.size().y;
    if (range <= 1e-4f) return v.min.y > c.min.y ? 1.0f : 0.0f;
    return (v.min.y - c.min.y) / range;
}

// Inverts the normalised getters: it finds where the content's min must lie and moves the anchored
// position by the difference. With a range of 600 and the view's min at 0, a value of 0.5 puts the
// content's min at -300. No event is raised here; the next ReportIfMoved notices the change.
void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = content();
    if (!c) return;
    Bounds cb = ContentBounds(), vb = ViewBounds();
    float range = Axis(cb.size(), axis) - Axis(vb.size(), axis);
    float newMin = Axis(vb.min, axis) - value * range;
    float d = newMin - Axis(cb.min, axis);
    if (std::fabs(d) < 1e-6f) return;
    Vector2 p = c->anchoredPosition;
    SetAxis(p, axis, Axis(p, axis) + d);
    SetContentPosition(p);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedAxis(0, p.x);
    SetNormalizedAxis(1, p.y);
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    c->anchoredPosition = p;
}

// Moves the drag origin and the last seen position too. Otherwise the next OnDrag would undo the
// shift, and LateUpdate would read the jump as speed.
void ScrollRect::ShiftContent(Vector2 delta) {
    RectTransform* c = content();
    if (!c) return;
    c->anchoredPosition += delta;
    contentStart_ += delta;
    prevPosition_ += delta;
}

// Factor from screen distance to viewport units: at a scale of 2, a pointer move of 100 becomes
// 50. A zero scale falls back to 1.
float ScrollRect::ScreenToLocal() const {
    RectTransform* v = viewport();
    float s = v ? v->lossyScale().x : 1;
    return s != 0 ? 1.0f / s : 1.0f;
}

// Ends leftover coasting before a drag starts; LateUpdate can still spring Elastic content back to
// an edge.
void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!isActiveAndEnabled() || !content()) return;
    dragging_ = true;
    pointerStart_ = e.position;
    contentStart_ = content()->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content()) return;
    // Computed from the drag's start, not from the last event, so the rubber damping below doesn't
    // build up from event to event.
    Vector2 pos = contentStart_ + (e.position - pointerStart_) * ScreenToLocal();
    // CalculateOffset works from the content's present bounds, so it needs the distance still to
    // move, not the target itself.
    Vector2 offset = CalculateOffset(pos - content()->anchoredPosition);
    pos += offset;
    if (movementType == MovementType::Elastic) {
        Bounds v = ViewBounds();
        // pos now sits on the edge; subtracting the damped offset, which points inwards, lets the
        // content stick out by that reduced amount.
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, v.size().x);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, v.size().y);
    }
    SetContentPosition(pos);
    ReportIfMoved();
}

// Keeps the velocity LateUpdate measured during the drag, which then drives the coasting.
void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({0, 0});
    if (!dragging_ && dt > 0 && (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0)) {
        Vector2 pos = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            if (a == 0 ? !horizontal : !vertical) { SetAxis(velocity, a, 0); continue; }
            float v = Axis(velocity, a);
            if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
                // The spring's target is the present position plus the correction, which is the
                // edge itself.
                SetAxis(pos, a, SmoothDamp(Axis(pos, a), Axis(pos, a) + Axis(offset, a), v, elasticity, dt));
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 falls to 135 after one second, however many frames that takes.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                SetAxis(pos, a, Axis(pos, a) + v * dt);
            } else {
                v = 0;
            }
            SetAxis(velocity, a, v);
        }
        // Must run before the content is moved, because the delta is measured from its old
        // position.
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition);
        SetContentPosition(pos);
    }
    if (dragging_ && inertia && dt > 0) {
        Vector2 nv = (c->anchoredPosition - prevPosition_) / dt;
        // Blends towards the measured speed to smooth out jitter: a dt of 0.02 takes 20 percent of
        // the new value, and 0.1 or more takes it whole.
        velocity = velocity + (nv - velocity) * Mathf::Clamp01(dt * 10);
    }
    // Updated outside drags too, so a new drag's first measurement doesn't include earlier
    // movement.
    prevPosition_ = c->anchoredPosition;
    ReportIfMoved();
}

void ScrollRect::ReportIfMoved() {
    RectTransform* c = content();
    if (!c) return;
    Bounds v = ViewBounds();
    // A resized view changes the normalised position even when the content stays put, so it counts
    // as movement.
    bool viewChanged = v.min.x != reportedView_.min.x || v.min.y != reportedView_.min.y || v.max.x != reportedView_.max.x ||
                       v.max.y != reportedView_.max.y;
    if (hasReported_ && c->anchoredPosition == reported_ && !viewChanged) return;
    bool first = !hasReported_;
    // The state is stored before the event is raised, so a listener that calls back in without
    // moving anything returns early.
    hasReported_ = true;
    reported_ = c->anchoredPosition;
    reportedView_ = v;
    if (!first) onValueChanged.Invoke(normalizedPosition());
}

} // namespace drift
