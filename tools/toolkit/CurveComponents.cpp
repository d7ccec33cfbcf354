/*
 * Draws a cubic curve and an ellipse from values that can change while running. The curve is
 * sampled and drawn anew in each Update, whereas the ellipse goes into a line renderer and is
 * rebuilt only when a watched value differs from its remembered copy.
 */
#include "tools/toolkit/CurveComponents.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/trace/Trace.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/Material.h"
#include "tools/toolkit/Gizmos.h"

using drift::Color;
using drift::Vector3;

// Weighs the four points by the cubic Bernstein terms; at t = 0.5 they are 0.125, 0.375, 0.375 and
// 0.125. The caller must make sure that four points exist.
Vector3 CBezier::GetPointAtTime(float t) const {
    float u = std::max(0.0f, 1.0f - t);
    float uu = u * u, tt = t * t;
    return points[0] * (uu * u) + points[1] * (3 * uu * t) + points[2] * (3 * u * tt) + points[3] * (tt * t);
}

// Interpolates neighbouring points repeatedly until one is left, so it takes any number of points:
// four need 3, 2, then 1 steps. An empty list gives the zero vector.
Vector3 CBezier::draw(float t) const {
    std::vector<Vector3> q = points;
    for (size_t level = q.empty() ? 0 : q.size() - 1; level >= 1; --level)
        for (size_t k = 0; k < level; ++k) q[k] = q[k] + (q[k + 1] - q[k]) * t;
    return q.empty() ? Vector3{} : q[0];
}

void CBezier::draw_line(Vector3 start, Vector3 to, Color color) const { KelTool::Gizmos::Line(start, to, color); }

void CBezier::draw_linerenderer() {
    if (!line_render || points.empty()) return;
    line_render->SetPosition(0, points[0]);
    for (int i = 0; i <= scale; ++i) (void)draw(static_cast<float>(i) / static_cast<float>(scale));
}

void CBezier::Start() {
    if (line_render) line_render->SetPositionCount(32);
}

void CBezier::Update() {
    // Returns before the fixed indexes below are used; the flag limits the warning to one per
    // component.
    if (points.size() < 4) {
        if (!warnedFewPoints_) drift::Trace::Warning("CBezier on " + name() + " needs four control points");
        warnedFewPoints_ = true;
        return;
    }
    Vector3 last = GetPointAtTime(0);
    // Both ends are included, so the first segment has no length: it starts and ends at t = 0.
    for (int i = 0; i <= scale; ++i) {
        Vector3 p = GetPointAtTime(static_cast<float>(i) / static_cast<float>(scale));
        draw_line(last, p, Color::white());
        last = p;
    }
    draw_line(points[0], points[1], Color::green());
    draw_line(points[2], points[3], Color::green());
    if (line_render) draw_linerenderer();
}

void DrawCircle::Start() {
    _line = gameObject()->AddComponent<drift::LineRenderer>();
    _line->material = drift::Material::Create(Color::white(), drift::MaterialShading::Unlit,
                                              drift::MaterialBlend::Additive, "Particles/Additive");
    _line->startColor = _line->endColor = c1;
    _line->startWidth = _line->endWidth = 0.05f;
    // One point more than there are segments, so the last lands on the first and closes the shape.
    _line->SetPositionCount(_segments + 1);
    _line->useWorldSpace = false;
    UpdateValuesChanged();
    CreatePoints();
}

void DrawCircle::Update() {
    // While checking is off the remembered values stay old, so a change made meanwhile is picked
    // up once it is on again.
    if (!_checkValuesChanged) return;
    if (_segments != _previousSegmentsValue || _horizRadius != _previousHorizRadiusValue ||
        _vertRadius != _previousVertRadiusValue || _offset != _previousOffsetValue || _axis != _previousAxisValue)
        CreatePoints();
    // Must follow CreatePoints, which compares the old segment count with the new one to resize
    // the line.
    UpdateValuesChanged();
}

void DrawCircle::UpdateValuesChanged() {
    _previousSegmentsValue = _segments;
    _previousHorizRadiusValue = _horizRadius;
    _previousVertRadiusValue = _vertRadius;
    _previousOffsetValue = _offset;
    _previousAxisValue = _axis;
}

void DrawCircle::CreatePoints() {
    if (!_line) return;
    if (_previousSegmentsValue != _segments) _line->SetPositionCount(_segments + 1);
    float angle = 0;
    for (int i = 0; i < _segments + 1; ++i) {
        // Turns degrees into radians. Four segments give 0, 90, 180, 270 and 360 degrees, starting
        // at the full vertical radius.
        float rad = angle * 0.017453292f;
        float h = std::sin(rad) * _horizRadius, v = std::cos(rad) * _vertRadius;
        // The chosen axis is perpendicular to the shape, and the offset moves the shape along it.
        switch (_axis) {
        case Axis::Z: _line->SetPosition(i, {h, v, _offset}); break;
        case Axis::Y: _line->SetPosition(i, {v, _offset, h}); break;
        case Axis::X: _line->SetPosition(i, {_offset, v, h}); break;
        }
        angle += 360.0f / static_cast<float>(_segments);
    }
}
