#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene3d/Material.h"

namespace drift {

enum class LineAlignment { View, Flat }; // facing the camera, or lying flat (normal = up)

// A polyline with widths and colours from start to end (debug paths, guides).
class LineRenderer : public Component {
public:
    LineRenderer();

    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();
    int sortingOrder = 0;
    LineAlignment alignment = LineAlignment::View;
    std::shared_ptr<Material> material;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    void SetPosition(int i, Vector3 p) {
        if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
    }
    void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
    Vector3 WorldPosition(int i) const;
};

} // namespace drift
