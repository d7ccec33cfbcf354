#pragma once
#include "platform/core/Core.h"
#include "race/car/CarRandom.h"

// How a race car looks this frame: where it is drawn, how the body is turned,
// tilted and lifted, and its effects. The race core writes it while the
// presentation is on; nothing that decides a race reads it, so turning it off
// changes no result.
struct CarPresentation {
    drift::Vector3 worldPosition;
    drift::Quaternion rotation;       // the car object, turning towards the spline's direction
    drift::Vector3 _driftOffset;      // sideways push from drift zones
    drift::Vector3 _startLineOffset;  // the starting lanes
    float _centerOutForceRand = 0;    // random part of the drift-zone push
    drift::Quaternion bodyLocalRotation; // the car body: drift yaw and straightening
    float steering = 0;
    bool skid = false;
    bool boostOn = false, boostSuper = false, boostShort = false;
    // The spin's tween targets (yaw, tilt and final roll in degrees).
    float spinTargetYaw = 0, spinTilt = 0, spinFinalRoll = 0;
    CarRandom random;

    // Normalised lerp of rotations, the factor clamped to [0, 1], the short way round.
    static drift::Quaternion Nlerp(drift::Quaternion a, drift::Quaternion b, float t) {
        t = drift::Mathf::Clamp01(t);
        float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        if (dot < 0) b = drift::Quaternion(-b.x, -b.y, -b.z, -b.w);
        drift::Quaternion q(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                            a.w + (b.w - a.w) * t);
        return q.Normalized();
    }
};
