#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace drift {
class Mesh;
}

namespace Road {

// An editable path of cubic Bezier segments in the x-y plane. Anchors sit at
// 0, 3, 6, …; the two points after an anchor are the controls of the segment
// starting there. With automatic controls, each anchor's two controls lie on
// one line through it, at half the distance to the neighbouring anchors.
class Path {
public:
    explicit Path(drift::Vector2 centre = {0, 0});

    const drift::Vector3& operator[](int i) const { return points.at(static_cast<size_t>(i)); }
    int NumPoints() const { return static_cast<int>(points.size()); }
    int NumSegments() const { return NumPoints() / 3; }

    bool IsClosed() const { return isClosed; }
    void IsClosed(bool value);
    bool AutoSetControlPoints() const { return autoSetControlPoints; }
    void AutoSetControlPoints(bool value);

    void AddSegment(drift::Vector2 anchorPos);
    void SplitSegment(drift::Vector2 anchorPos, int segmentIndex);
    // Only while more than two segments remain (more than one on an open path).
    void DeleteSegment(int anchorIndex);
    std::vector<drift::Vector2> GetPointsInSegment(int i) const;
    void MovePoint(int i, drift::Vector2 pos);
    // Samples `spacing` apart along the path, from its first anchor.
    std::vector<drift::Vector2> CalculateEvenlySpacedPoints(float spacing, float resolution = 1) const;
    int LoopIndex(int i) const { return (i + NumPoints()) % NumPoints(); }

    const std::vector<drift::Vector3>& Points() const { return points; }

private:
    void AutoSetAllAffectedControlPoints(int updatedAnchorIndex);
    void AutoSetAllControlPoints();
    void AutoSetStartAndEndControls();
    void AutoSetAnchorControlPoints(int anchorIndex);
    drift::Vector2 P(int i) const { return points[static_cast<size_t>(LoopIndex(i))].xy(); }
    void Put(int i, drift::Vector2 v) { points[static_cast<size_t>(LoopIndex(i))] = drift::Vector3(v); }

    std::vector<drift::Vector3> points;
    bool isClosed = false;
    bool autoSetControlPoints = false;
};

class Bezier {
public:
    static drift::Vector2 EvaluateQuadratic(drift::Vector2 a, drift::Vector2 b, drift::Vector2 c, float t);
    static drift::Vector2 EvaluateCubic(drift::Vector2 a, drift::Vector2 b, drift::Vector2 c, drift::Vector2 d, float t);
};

} // namespace Road

// Holds a path (with the editor's display settings).
class PathCreator : public drift::Component {
public:
    Road::Path path;
    drift::Color anchorCol = drift::Color::red();
    drift::Color controlCol = drift::Color::white();
    drift::Color segmentCol = drift::Color::green();
    drift::Color selectedSegmentCol{1, 0.92f, 0.016f, 1};
    float anchorDiameter = 0.1f;
    float controlDiameter = 0.075f;
    bool displayControlPoints = true;

    // A new path centred on the object's position.
    void CreatePath();
    // The editing tool's reset of the component: a new path.
    void Reset() { CreatePath(); }
};

// Drops a sphere on every sample of the scene's path when it starts.
class PathPlacer : public drift::Component {
public:
    float spacing = 0.1f;
    float resolution = 1;
    void Start() override;
};

// Builds a flat road mesh along its object's path (next to a PathCreator and a MeshRenderer).
class RoadCreator : public drift::Component {
public:
    float spacing = 1;
    float roadWidth = 1;
    bool autoUpdate = false; // for the editing tool
    float tiling = 1;
    // The main texture scale the road's material should use: (1, round(tiling × samples × spacing × 0.05)).
    drift::Vector2 textureScale{1, 1};

    void UpdateRoad();
    // Two vertices per sample; null for fewer than two samples.
    std::shared_ptr<drift::Mesh> CreateRoadMesh(const std::vector<drift::Vector2>& points, bool isClosed) const;
};
