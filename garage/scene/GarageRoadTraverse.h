#pragma once
#include "platform/core/Core.h"
#include "race/spline/BezierSpline.h"

// A decoration that rides a spline: every frame, while started and given a road, it stands at
// the road's point at `_progress` and turns towards the road's direction there (interpolated by
// ten times the frame time). The scene sets the road, the start flag and moves `_progress`.
class GarageRoadTraverse : public drift::Component {
public:
    drift::Ref<BezierSolution::BezierSpline> _curRoad;
    float _progress = 0; // 0 to 1 along the road
    drift::Ref<drift::GameObject> _transform;
    bool _isStart = false;
    drift::Quaternion _targetRotation;

    void Update() override;
};
