#pragma once
#include "platform/core/Math.h"

namespace drift {

enum class CameraShakeState { FadingIn, FadingOut, Sustained, Inactive };

// One shake: smooth noise of a magnitude and a roughness (how fast it
// wobbles), faded in and out. Each UpdateShake advances it by a frame time and
// returns the offset to add; the caller multiplies it by the position and
// rotation influences. A one-shot shake fades in, then straight out, then is
// inactive (and may be removed when deleteOnInactive is set). UpdateShake and
// currentState are virtual, so a test can stand in a shake of fixed samples.
class CameraShake {
public:
    float magnitude;
    float roughness;
    Vector3 positionInfluence{0.15f, 0.15f, 0.15f};
    Vector3 rotationInfluence{1, 1, 1};
    bool deleteOnInactive = true;

    // One-shot: fades in over fadeInTime, then out over fadeOutTime.
    CameraShake(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    // Sustained until StartFadeOut (a fade-in of 0 starts at full strength).
    CameraShake(float magnitude, float roughness, float fadeInTime = 0);
    virtual ~CameraShake() = default;

    // Advances by `deltaTime` (negative: the scaled frame time) and returns the offset.
    virtual Vector3 UpdateShake(float deltaTime = -1);
    void StartFadeOut(float fadeOutTime);
    void StartFadeIn(float fadeInTime);

    virtual CameraShakeState currentState() const;
    float normalizedFadeTime() const { return fade_; }
    bool isShaking() const { return fade_ > 0 || sustain_; }
    bool isFadingIn() const { return sustain_ && fade_ < 1; }
    bool isFadingOut() const { return !sustain_ && fade_ > 0; }

private:
    float fadeInDuration_ = 0, fadeOutDuration_ = 0;
    float fade_ = 0;      // 0..1 strength
    bool sustain_ = false; // holding (or fading in); false: fading out
    bool oneShot_ = false;
    float tick_;           // position in the noise field
};

} // namespace drift
