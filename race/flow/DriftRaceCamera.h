#pragma once
#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/scene3d/CameraShake.h"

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
    std::vector<std::shared_ptr<drift::CameraShake>> _shakerList;

    // What the HUD hub asks of the camera (virtual: a test records the calls).
    virtual void ShakeOnce(std::shared_ptr<drift::CameraShake> shake) { _shakerList.push_back(std::move(shake)); }
    virtual void DriftEffect() {}
    virtual void StopDrift() {}
    virtual void ShortBoostEffect() {}
    virtual void BoostEffect() {}

    void LateUpdate() override;
};
