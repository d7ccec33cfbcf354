/*
 * Moves the object to its road point at once but eases its rotation over several frames, doing
 * nothing until started with a road.
 */
#include "garage/scene/GarageRoadTraverse.h"

using namespace drift;

void GarageRoadTraverse::Update() {
    BezierSolution::BezierSpline* road = _curRoad.Get();
    if (!_isStart || !road) return;
    Transform& t = transform();
    t.SetPosition(road->GetPoint(_progress));
    _targetRotation = Quaternion::LookRotation(road->GetTangent(_progress));
    t.SetRotation(Quaternion::Slerp(t.rotation(), _targetRotation, Time::deltaTime() * 10));
}
