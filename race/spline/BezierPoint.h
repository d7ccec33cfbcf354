#pragma once
#include "platform/core/Core.h"

namespace BezierSolution {

// A control point of the track spline with its two handles and the drift-zone
// data of the stretch of track nearest to it. Positions are world positions,
// kept as plain values so that evaluating the spline never walks transforms.
class BezierPoint : public drift::Component {
public:
    enum class DriftDir { Left = 0, Right = 1 };
    // Outward push class; only F100 changes how a drifting car is pushed.
    enum class Centrifugal { F0 = 0, F50 = 1, F100 = 2, None = 100 };

    drift::Vector3 position;
    drift::Vector3 precedingControlPointPosition;
    drift::Vector3 followingControlPointPosition;
    bool driftAble = false;
    DriftDir driftDir = DriftDir::Left;
    Centrifugal centrifugal = Centrifugal::None;
};

} // namespace BezierSolution
