#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene3d/CameraShake.h"

namespace drift {

// Applies a list of shakes to its object every LateUpdate: the summed
// position and rotation offsets are added on top of the rest pose that was
// there when the shaker started (or was last re-based).
class CameraShaker : public Component {
public:
    CameraShake& ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    CameraShake& StartShake(float magnitude, float roughness, float fadeInTime);
    void Add(const CameraShake& shake) { shakes_.push_back(shake); }
    const std::vector<CameraShake>& shakes() const { return shakes_; }
    Vector3 positionOffset() const { return posAdd_; }
    Vector3 rotationOffset() const { return rotAdd_; }
    void SetRestPose(Vector3 localPosition, Vector3 localEuler) {
        restPosition_ = localPosition;
        restEuler_ = localEuler;
    }

    void Start() override;
    void LateUpdate() override;

private:
    std::vector<CameraShake> shakes_;
    Vector3 posAdd_, rotAdd_;
    Vector3 restPosition_, restEuler_;
};

} // namespace drift
