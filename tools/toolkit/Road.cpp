/*
 * Edits a 2D path of joined cubic curves, samples it at even distances, and builds a road strip or
 * a row of balls from the samples. Path keeps one flat point list: anchors at indices divisible by
 * 3 with two control points between neighbours, so an open path of n segments has 3n + 1 points
 * and a closed one 3n. In automatic mode, adding, splitting or moving also recomputes the controls
 * nearby. On closed paths some indices run past either end and rely on P and Put wrapping them.
 */
#include "tools/toolkit/Road.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/time/Rounding.h"

using drift::Vector2;
using drift::Vector3;

namespace {
// The unit vector (zero below 1e-5, like the engine's vectors).
Vector2 Unit(Vector2 v) {
    float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vector2{};
}
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
} // namespace

namespace Road {

Path::Path(Vector2 centre) {
    points = {Vector3(centre + Vector2{-1, 0}), Vector3(centre + Vector2{-0.5f, 0.5f}),
              Vector3(centre + Vector2{0.5f, -0.5f}), Vector3(centre + Vector2{1, 0})};
}

void Path::IsClosed(bool value) {
    if (isClosed == value) return;
    isClosed = value;
    if (isClosed) {
        int n = NumPoints();
        // The first new control mirrors the last handle about the last anchor and the second
        // mirrors the first handle about anchor 0, so the closing curve joins smoothly at both
        // ends. Anchor (1, 0) with handle (0.5, -0.5) gives (1.5, 0.5).
        points.emplace_back(P(n - 1) * 2 - P(n - 2));
        points.emplace_back(P(0) * 2 - P(1));
        if (autoSetControlPoints) {
            AutoSetAnchorControlPoints(0);
            AutoSetAnchorControlPoints(NumPoints() - 3);
        }
    } else {
        points.erase(points.end() - 2, points.end());
        if (autoSetControlPoints) AutoSetStartAndEndControls();
    }
}

void Path::AutoSetControlPoints(bool value) {
    if (autoSetControlPoints == value) return;
    autoSetControlPoints = value;
    if (autoSetControlPoints) AutoSetAllControlPoints();
}

void Path::AddSegment(Vector2 anchorPos) {
    int n = NumPoints();
    Vector2 mirror = P(n - 1) * 2 - P(n - 2);
    points.emplace_back(mirror);
    points.emplace_back((mirror + anchorPos) * 0.5f);
    points.emplace_back(anchorPos);
    if (autoSetControlPoints) AutoSetAllAffectedControlPoints(NumPoints() - 1);
}

void Path::SplitSegment(Vector2 anchorPos, int segmentIndex) {
    if (segmentIndex < 0 || segmentIndex >= NumSegments()) return;
    // Insertion goes between the segment's two controls, so each stays with its own anchor.
    // Splitting segment 0 puts the new anchor at index 3; the zero points around it are
    // placeholders that either branch below overwrites.
    int at = segmentIndex * 3 + 2;
    points.insert(points.begin() + at, {Vector3{}, Vector3(anchorPos), Vector3{}});
    if (autoSetControlPoints) AutoSetAllAffectedControlPoints(segmentIndex * 3 + 3);
    else AutoSetAnchorControlPoints(segmentIndex * 3 + 3);
}

void Path::DeleteSegment(int anchorIndex) {
    // Keeps at least one segment on an open path and two on a closed one.
    if (!(NumSegments() > 2 || (!isClosed && NumSegments() > 1))) return;
    if (anchorIndex < 0 || anchorIndex >= NumPoints() || anchorIndex % 3 != 0) return;
    if (anchorIndex == 0) {
        // The last point is the control leading into anchor 0; as anchor 3 becomes the first, that
        // slot takes over the control that led into anchor 3.
        if (isClosed) points.back() = points[2];
        points.erase(points.begin(), points.begin() + 3);
    } else if (anchorIndex == NumPoints() - 1 && !isClosed) {
        points.erase(points.begin() + (anchorIndex - 2), points.begin() + anchorIndex + 1);
    } else {
        points.erase(points.begin() + (anchorIndex - 1), points.begin() + anchorIndex + 2);
    }
}

std::vector<Vector2> Path::GetPointsInSegment(int i) const {
    return {P(i * 3), P(i * 3 + 1), P(i * 3 + 2), P(i * 3 + 3)};
}

void Path::MovePoint(int i, Vector2 pos) {
    if (i < 0 || i >= NumPoints()) return;
    if (autoSetControlPoints && i % 3 != 0) return;
    Vector2 delta = pos - P(i);
    Put(i, pos);
    if (autoSetControlPoints) {
        AutoSetAllAffectedControlPoints(i);
        return;
    }
    if (i % 3 == 0) {
        if (i + 1 < NumPoints() || isClosed) Put(i + 1, P(i + 1) + delta);
        if (i - 1 >= 0 || isClosed) Put(i - 1, P(i - 1) + delta);
        return;
    }
    // Moving a control turns its partner across the anchor to stay in line, keeping the partner's
    // own distance. With the anchor at (0, 0), a partner 2 away and pos at (3, 0), the partner
    // goes to (-2, 0).
    bool nextIsAnchor = (i + 1) % 3 == 0;
    int partner = nextIsAnchor ? i + 2 : i - 2;
    int anchor = nextIsAnchor ? i + 1 : i - 1;
    if ((partner >= 0 && partner < NumPoints()) || isClosed) {
        float dst = (P(anchor) - P(partner)).Magnitude();
        Vector2 dir = Unit(P(anchor) - pos);
        Put(partner, P(anchor) + dir * dst);
    }
}

std::vector<Vector2> Path::CalculateEvenlySpacedPoints(float spacing, float resolution) const {
    if (!(spacing > 0)) throw std::invalid_argument("Road::Path: the spacing must be positive");
    std::vector<Vector2> samples{P(0)};
    Vector2 previous = P(0);
    float carried = 0;
    for (int s = 0; s < NumSegments(); ++s) {
        std::vector<Vector2> p = GetPointsInSegment(s);
        float net = (p[0] - p[1]).Magnitude() + (p[1] - p[2]).Magnitude() + (p[2] - p[3]).Magnitude();
        // Guesses the curve length as the chord plus half the control polygon: a segment of length
        // 2 with its controls in order along the line gives 2 + 1 = 3, so resolution 1 makes 30
        // divisions.
        float estimate = (p[0] - p[3]).Magnitude() + net / 2;
        int divisions = static_cast<int>(std::ceil(estimate * resolution * 10));
        if (divisions < 1) divisions = 1;
        float t = 0;
        while (t <= 1) {
            t += 1.0f / static_cast<float>(divisions);
            Vector2 point = Bezier::EvaluateCubic(p[0], p[1], p[2], p[3], t);
            carried += (previous - point).Magnitude();
            // The distance since the last sample is carried across steps and segments. With
            // spacing 1, 0.7 carried and a step of 0.5 give 1.2, so the sample lies 0.2 back from
            // point and 0.2 carries on; a long step can yield several samples.
            while (carried >= spacing) {
                float over = carried - spacing;
                Vector2 sample = point + Unit(previous - point) * over;
                samples.push_back(sample);
                carried = over;
                previous = sample;
            }
            previous = point;
        }
    }
    return samples;
}

void Path::AutoSetAllAffectedControlPoints(int updatedAnchorIndex) {
    for (int i = updatedAnchorIndex - 3; i <= updatedAnchorIndex + 3; i += 3)
        if ((i >= 0 && i < NumPoints()) || isClosed) AutoSetAnchorControlPoints(LoopIndex(i));
    AutoSetStartAndEndControls();
}

void Path::AutoSetAllControlPoints() {
    for (int i = 0; i < NumPoints(); i += 3) AutoSetAnchorControlPoints(i);
    AutoSetStartAndEndControls();
}

void Path::AutoSetStartAndEndControls() {
    if (isClosed) return;
    int n = NumPoints();
    Put(1, (P(0) + P(2)) * 0.5f);
    Put(n - 2, (P(n - 1) + P(n - 3)) * 0.5f);
}

void Path::AutoSetAnchorControlPoints(int anchorIndex) {
    Vector2 a = P(anchorIndex), dir{};
    float d0 = 0, d1 = 0;
    if (anchorIndex - 3 >= 0 || isClosed) {
        Vector2 offset = P(anchorIndex - 3) - a;
        dir += Unit(offset);
        d0 = offset.Magnitude();
    }
    if (anchorIndex + 3 < NumPoints() || isClosed) {
        Vector2 offset = P(anchorIndex + 3) - a;
        dir -= Unit(offset);
        d1 = -offset.Magnitude();
    }
    // The direction points towards the previous anchor's side and d1 is negative, so both controls
    // lie on one line through the anchor, on opposite sides. Neighbours at (-2, 0) and (4, 0)
    // around (0, 0) give dir (-1, 0) and controls (-1, 0) and (2, 0).
    dir = Unit(dir);
    if (anchorIndex - 1 >= 0 || isClosed) Put(anchorIndex - 1, a + dir * d0 * 0.5f);
    if (anchorIndex + 1 < NumPoints() || isClosed) Put(anchorIndex + 1, a + dir * d1 * 0.5f);
}

Vector2 Bezier::EvaluateQuadratic(Vector2 a, Vector2 b, Vector2 c, float t) {
    t = drift::Mathf::Clamp01(t);
    return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
}

Vector2 Bezier::EvaluateCubic(Vector2 a, Vector2 b, Vector2 c, Vector2 d, float t) {
    // Even sampling relies on this clamp: its last step can pass 1 and must still land on d.
    t = drift::Mathf::Clamp01(t);
    return Lerp(EvaluateQuadratic(a, b, c, t), EvaluateQuadratic(b, c, d, t), t);
}

} // namespace Road

void PathCreator::CreatePath() { path = Road::Path(transform().position().xy()); }

void PathPlacer::Start() {
    PathCreator* creator = drift::Engine::FindObjectOfType<PathCreator>();
    if (!creator) return;
    static const std::shared_ptr<drift::Mesh> sphere = drift::MeshBuilder::Sphere(0.5f); // a primitive sphere
    auto material = drift::Material::Create(drift::Color::white(), drift::MaterialShading::Unlit);
    for (Vector2 p : creator->path.CalculateEvenlySpacedPoints(spacing, resolution)) {
        drift::GameObject* ball = drift::GameObject::Create("Sphere");
        ball->transform().SetPosition({p.x, p.y, 0});
        ball->transform().SetLocalScale(Vector3{1, 1, 1} * (spacing * 0.5f));
        ball->AddComponent<drift::MeshRenderer>(sphere, material);
    }
}

void RoadCreator::UpdateRoad() {
    auto* creator = GetComponent<PathCreator>();
    auto* renderer = GetComponent<drift::MeshRenderer>();
    if (!creator) return;
    std::vector<Vector2> samples = creator->path.CalculateEvenlySpacedPoints(spacing, 1);
    std::shared_ptr<drift::Mesh> mesh = CreateRoadMesh(samples, creator->path.IsClosed());
    if (renderer) renderer->mesh = mesh;
    if (!mesh) return;
    textureScale = {1, drift::RoundHalfEven(tiling * static_cast<float>(samples.size()) * spacing * 0.05f)};
}

std::shared_ptr<drift::Mesh> RoadCreator::CreateRoadMesh(const std::vector<Vector2>& points, bool isClosed) const {
    const size_t n = points.size();
    if (n < 2) return nullptr;
    auto mesh = std::make_shared<drift::Mesh>();
    mesh->vertices.resize(2 * n);
    mesh->uv.resize(2 * n);
    mesh->triangles.reserve(isClosed ? 6 * n : 6 * (n - 1));
    const uint32_t count = static_cast<uint32_t>(2 * n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 forward{};
        // Inner points sum the step in and the step out, which blends the direction at bends; an
        // open end has just one step.
        if (i < n - 1 || isClosed) forward += points[(i + 1) % n] - points[i];
        if (i > 0 || isClosed) forward += points[i] - points[(i + n - 1) % n];
        forward = Unit(forward);
        Vector2 left{-forward.y, forward.x};
        mesh->vertices[2 * i] = Vector3(points[i] + left * roadWidth * 0.5f);
        mesh->vertices[2 * i + 1] = Vector3(points[i] - left * roadWidth * 0.5f);
        // Climbs from 0 at the first point to 1 halfway and falls back to 0 at the last: 0, 0.5,
        // 1, 0.5, 0 for five points. The early return for fewer than two points keeps n - 1 from
        // being zero.
        float v = 1 - std::fabs(2 * static_cast<float>(i) / static_cast<float>(n - 1) - 1);
        mesh->uv[2 * i] = {0, v};
        mesh->uv[2 * i + 1] = {1, v};
        if (i < n - 1 || isClosed) {
            uint32_t a = static_cast<uint32_t>(2 * i);
            // The modulo joins the last vertex pair of a closed road to the first: with 4 points,
            // i = 3 uses vertices 6, 7, 0 and 1.
            mesh->triangles.insert(mesh->triangles.end(),
                                   {a, (a + 2) % count, a + 1, a + 1, (a + 2) % count, (a + 3) % count});
        }
    }
    mesh->RecalculateNormals();
    return mesh;
}
