#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/Material.h"

namespace drift {

// A fading ribbon behind a moving object (skid marks, boost streaks). Points
// are sampled in LateUpdate in world space and dropped `time` seconds (scaled)
// after they were laid.
class TrailRenderer : public Component {
public:
    struct Point {
        Vector3 position;
        float time = 0;
    };

    TrailRenderer();

    float time = 5.0f;
    float startWidth = 1.0f, endWidth = 0.0f;
    Color startColor = Color::white(), endColor = Color::white().WithAlpha(0);
    float minVertexDistance = 0.1f;
    bool emitting = true;
    int sortingOrder = 0;
    LineAlignment alignment = LineAlignment::View;
    std::shared_ptr<Material> material;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int i) const { return points_.at(static_cast<size_t>(i)).position; }
    const std::vector<Point>& points() const { return points_; }
    // Width and colour at age fraction t (0 newest, 1 oldest).
    float WidthAt(float t) const { return startWidth + (endWidth - startWidth) * t; }
    Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

    void OnEnable() override { Clear(); }
    void LateUpdate() override;

private:
    std::vector<Point> points_; // oldest first
};

} // namespace drift
