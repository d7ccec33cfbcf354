#pragma once
#include <vector>

#include "platform/core/Core.h"
#include "race/spline/BezierPoint.h"

namespace BezierSolution {

// The track: a chain of cubic Bezier segments through the BezierPoints below
// this object. Every query looks at one or two control points only. All
// arithmetic is single precision in a fixed order, so a race is repeatable.
class BezierSpline : public drift::Component {
public:
    std::vector<BezierPoint*> endPoints;
    // Closed: the last point joins the first.
    bool loop = true;

    void Awake() override { Initialize(); }
    // Refills endPoints with every BezierPoint below this object, in hierarchy order.
    void Initialize();

    int Count() const { return static_cast<int>(endPoints.size()); }
    // Curve segments: N when closed, N − 1 when open.
    int SegmentCount() const;

    drift::Vector3 GetPoint(float t) const;
    // Derivative with respect to the segment parameter (not normalised).
    drift::Vector3 GetTangent(float t) const;
    // The control point nearest to t (halves go to the even neighbour).
    BezierPoint* GetBezierPoint(float t) const;
    // Advances t by about d world units in `accuracy` steps and returns GetPoint(t).
    // The step divides by the number of control points, also for an open spline,
    // and t is not wrapped: the caller wraps it.
    drift::Vector3 MoveAlongSpline(float& t, float deltaMovement, int accuracy = 3) const;
    // Length in world units of the polyline sampled every (endT − startT) ÷ accuracy.
    float GetLengthApproximately(float startT, float endT, float accuracy = 50) const;

private:
    // The segment holding t in (0, 1): its start and end points and the local parameter u.
    struct Segment {
        const BezierPoint& p;
        const BezierPoint& q;
        float u;
    };
    Segment Locate(float t) const;
};

} // namespace BezierSolution
