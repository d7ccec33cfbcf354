#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace drift {

class GameObject;
class RectTransform;

// Position, rotation and scale of a scene object relative to its parent, and
// the ordered list of children (sibling order is drawing and hit-test order).
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    virtual ~Transform() = default;

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(const std::string& pathOrName) const; // "a/b/c" path below this transform
    bool IsChildOf(const Transform* other) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Local values.
    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

    // World values, derived from the parent chain.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(Vector3 eulerDeg) { localRotation_ = localRotation_ * Quaternion::Euler(eulerDeg); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }

    virtual RectTransform* AsRect() { return nullptr; }

protected:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
};

// Rectangle transform for UI: anchors and pivot in the parent's rectangle.
// The rectangle's size is (anchorMax - anchorMin) * parentSize + sizeDelta; the
// pivot sits at lerp(anchorMin, anchorMax, pivot) of the parent plus anchoredPosition.
// A root rectangle (no rectangle parent) uses sizeDelta as its size.
class RectTransform : public Transform {
public:
    using Transform::Transform;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The rectangle in local space (relative to the pivot), like the engine's `rect`.
    Rect rect() const;
    // Rectangle in the root's local space (origin at the root's pivot; scales below
    // the root applied, rotations ignored).
    Rect CanvasRect() const;
    // Convenience: both anchors at once, and stretch to fill the parent.
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
    void StretchToParent() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; anchoredPosition = {0, 0}; }
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    Vector3 localPosition() const override;
    void SetLocalPosition(Vector3 p) override;
    RectTransform* AsRect() override { return this; }

private:
    Vector2 ParentSize() const;
    Vector2 ParentRectMin() const;
};

} // namespace drift
