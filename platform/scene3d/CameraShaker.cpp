/*
 * Keeps a list of shakes and, each LateUpdate, rewrites the object's local pose as the rest pose
 * plus their summed offsets. Because the pose is rebuilt from the rest pose, offsets do not pile
 * up, and a lasting move has to go through SetRestPose.
 */
#include "platform/scene3d/CameraShaker.h"

#include "platform/core/GameObject.h"

namespace drift {

// The reference points into shakes_, so adding or erasing a shake can invalidate it.
CameraShake& CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    shakes_.emplace_back(magnitude, roughness, fadeInTime, fadeOutTime);
    return shakes_.back();
}

CameraShake& CameraShaker::StartShake(float magnitude, float roughness, float fadeInTime) {
    shakes_.emplace_back(magnitude, roughness, fadeInTime);
    return shakes_.back();
}

void CameraShaker::Start() { SetRestPose(transform().localPosition(), transform().localEulerAngles()); }

void CameraShaker::LateUpdate() {
    posAdd_ = rotAdd_ = {};
    for (size_t i = 0; i < shakes_.size();) {
        CameraShake& s = shakes_[i];
        if (s.currentState() == CameraShakeState::Inactive && s.deleteOnInactive) {
            // The next shake slides into slot i, so i must not advance.
            shakes_.erase(shakes_.begin() + static_cast<long>(i));
            continue;
        }
        if (s.currentState() != CameraShakeState::Inactive) {
            posAdd_ += Vector3::Scale(s.UpdateShake(), s.positionInfluence);
            rotAdd_ += Vector3::Scale(s.UpdateShake(), s.rotationInfluence);
        }
        ++i;
    }
    transform().SetLocalPosition(restPosition_ + posAdd_);
    transform().SetLocalEulerAngles(restEuler_ + rotAdd_);
}

} // namespace drift
