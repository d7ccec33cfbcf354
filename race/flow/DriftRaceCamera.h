#pragma once
#include "platform/core/Core.h"

// Stand-in for the race camera until it lands: a follow camera with the race
// camera's fields. It sits `distance` behind and `height` above its target,
// turned by `angleOffset` degrees around it, eased by the two dampings.
class DriftRaceCamera : public drift::Component {
public:
    drift::Ref<drift::GameObject> target;
    float distance = 40;
    float height = 65;
    float heightDamping = 0.2f;
    float rotationDamping = 0.2f;
    float angleOffset = 0;

    void LateUpdate() override;
};
