#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace drift {
class GameObject;
class LineRenderer;
} // namespace drift

// A cubic Bezier curve over its control points, fed to a line renderer. The
// renderer gets 32 vertices of which the curve writes vertex 0 (the first
// control point) each frame; the sampled points are evaluated, not stored.
class CBezier : public drift::Component {
public:
    std::vector<drift::Vector3> points;
    float t = 0;                                // editor-set, not read
    drift::Ref<drift::GameObject> target;       // editor-set, not read
    drift::LineRenderer* line_render = nullptr; // may be absent
    int scale = 15;                             // sampling steps

    // The cubic of the first four control points (t not clamped).
    drift::Vector3 GetPointAtTime(float t) const;
    // The curve of all control points by repeated interpolation (de Casteljau).
    drift::Vector3 draw(float t) const;
    void draw_line(drift::Vector3 start, drift::Vector3 to, drift::Color color) const;
    void draw_linerenderer();

    void Start() override;
    // Needs four control points: with fewer it does nothing (and says so once).
    void Update() override;

private:
    bool warnedFewPoints_ = false;
};

// An ellipse outline of `_segments` segments on a line renderer it adds to its
// own object (local space, additive), rebuilt when a setting changes.
class DrawCircle : public drift::Component {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 }; // the axis the circle faces

    int _segments = 16;
    float _horizRadius = 10;
    float _vertRadius = 10;
    float _offset = 0;
    Axis _axis = Axis::Z;
    bool _checkValuesChanged = true;
    drift::Color c1{1, 0.92f, 0.016f, 1}; // yellow

    drift::LineRenderer* line() const { return _line; }

    void Start() override;
    void Update() override;
    void UpdateValuesChanged();
    void CreatePoints();

private:
    int _previousSegmentsValue = 0;
    float _previousHorizRadiusValue = 0;
    float _previousVertRadiusValue = 0;
    float _previousOffsetValue = 0;
    Axis _previousAxisValue = Axis::Z;
    drift::LineRenderer* _line = nullptr;
};
