/*
 * Maintains the transform tree and converts between local and world space by recursing through
 * parents. World values are computed on each call rather than cached, so a change to a parent
 * shows at once in its descendants. RectTransform derives its local position and size from
 * anchors, pivot and the parent's rect, and setters work backwards from the wanted result to the
 * stored fields.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace drift {

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Walks one level per segment, taking the first living child with that name. An empty path or a
// trailing slash searches for a child with an empty name.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->IsAlive() && c->gameObject()->name() == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        // Must leave before the next line: npos + 1 wraps to 0 and would restart the path.
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Refusing itself and its own descendants as parent keeps the tree free of cycles, which the
    // upward walks need in order to end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    GameObject* g = owner_;
    bool wasActive = g->activeInHierarchy();
    // The world pose is read before detaching, because it depends on the old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // World scale 2 under a parent scale of 4 gives local scale 0.5. A zero parent scale
        // cannot be divided out, so the world value is kept as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Activation callbacks run only if the move changed the effective active state.
    bool nowActive = g->activeInHierarchy();
    if (wasActive && !nowActive) Engine::DeactivateTree(g);
    else if (!wasActive && nowActive) Engine::ActivateTree(g);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts siblings without this one: moving C to 0 in A, B, C gives C, A, B. Values
    // out of range go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition()) : localPosition(); }

void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion q) {
    // Solves parent rotation * local = q for local, and normalizes to remove rounding drift.
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // A target at the transform's own position gives no direction, so the rotation stays.
    if (d.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition();
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order: ancestors first, then translation, rotation and scale.
// An axis with zero scale yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition());
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

// --- RectTransform ---

Vector2 RectTransform::ParentSize() const {
    if (parent_)
        if (auto* pr = parent_->AsRect()) return pr->rect().size();
    // Without a rect parent the size is zero, so anchors add nothing and sizeDelta alone sets the
    // size.
    return {0, 0};
}

Vector2 RectTransform::ParentRectMin() const {
    if (parent_)
        if (auto* pr = parent_->AsRect()) { Rect r = pr->rect(); return {r.x, r.y}; }
    return {0, 0};
}

Rect RectTransform::rect() const {
    Vector2 ps = ParentSize();
    // With a parent 200 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 100 + 20 = 120;
    // pivot 0.5 then puts x at -60.
    Vector2 size = Vector2::Scale(anchorMax - anchorMin, ps) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector3 RectTransform::localPosition() const {
    bool rectParent = parent_ && parent_->AsRect();
    if (!rectParent) return {anchoredPosition.x, anchoredPosition.y, localPosition_.z};
    Vector2 ps = ParentSize();
    Vector2 pmin = ParentRectMin();
    // The reference point lies between the anchors at the pivot's fraction: anchors 0.2 and 0.6
    // with pivot 0.5 give 0.4.
    Vector2 anchorRef{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    Vector2 p = pmin + Vector2::Scale(anchorRef, ps) + anchoredPosition;
    return {p.x, p.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
    Vector3 cur = localPosition();
    // Shifts by the difference, leaving the anchors untouched.
    anchoredPosition += Vector2{p.x - cur.x, p.y - cur.y};
    localPosition_.z = p.z;
}

Rect RectTransform::CanvasRect() const {
    // Corners of the local rect carried up to the root through positions and scales.
    Rect r = rect();
    Vector3 a{r.x, r.y, 0}, b{r.xMax(), r.yMax(), 0};
    const Transform* t = this;
    // Stops before applying the root's own scale and position, so the result is in the root's
    // local space. Rotations are not applied.
    while (t->parent()) {
        Vector3 s = t->localScale();
        Vector3 lp = t->localPosition();
        a = Vector3::Scale(s, a) + lp;
        b = Vector3::Scale(s, b) + lp;
        t = t->parent();
    }
    // A negative scale can swap the corners, hence the minimum and absolute size.
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Inverts the size formula of rect(): size 150 with anchors spanning half of a 200 wide parent
// stores 150 - 100 = 50.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Vector2 ps = ParentSize();
    if (horizontal) sizeDelta.x = size - (anchorMax.x - anchorMin.x) * ps.x;
    else sizeDelta.y = size - (anchorMax.y - anchorMin.y) * ps.y;
}

} // namespace drift
