/*
 * Turns elapsed time into a fading, wobbling offset. Each shake walks through one fixed noise
 * field from its own start, and UpdateShake samples the field once per axis, steps the fade and
 * then the position. The pair sustain_ and fade_ decides the state that currentState reports.
 */
#include "platform/scene3d/CameraShake.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Time.h"

namespace drift {

namespace {

// Smooth 2D value noise in [0, 1]: hashed lattice values, smoothstep blend.
float Lattice(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = Lattice(xi, yi), b = Lattice(xi + 1, yi), c = Lattice(xi, yi + 1), d = Lattice(xi + 1, yi + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float NextSeed() {
    // Different whole-number starts, 761 then 226 for the first two, keep shakes from moving in
    // step.
    static uint32_t counter = 0;
    return static_cast<float>((++counter * 2654435761u) % 1000u);
}

} // namespace

CameraShake::CameraShake(float mag, float rough, float fadeInTime, float fadeOutTime)
    : magnitude(mag), roughness(rough), fadeInDuration_(fadeInTime), fadeOutDuration_(fadeOutTime), oneShot_(true),
      tick_(NextSeed()) {
    if (fadeInTime > 0) {
        sustain_ = true;
        fade_ = 0;
    } else {
        sustain_ = false; // straight into the fade-out
        fade_ = 1;
    }
}

CameraShake::CameraShake(float mag, float rough, float fadeInTime)
    : magnitude(mag), roughness(rough), fadeInDuration_(fadeInTime), sustain_(true), tick_(NextSeed()) {
    fade_ = fadeInTime > 0 ? 0 : 1;
}

Vector3 CameraShake::UpdateShake(float dt) {
    if (dt < 0) dt = Time::deltaTime();
    // Subtracting 0.5 centres each axis on zero, so a component stays within half the magnitude
    // either way.
    Vector3 offset{Noise(tick_, 0) - 0.5f, Noise(0, tick_) - 0.5f, Noise(tick_, tick_) - 0.5f};
    if (sustain_ && fade_ < 1) {
        fade_ = fadeInDuration_ > 0 ? fade_ + dt / fadeInDuration_ : 1;
        if (fade_ >= 1) {
            fade_ = 1;
            // The fade-out branch is skipped in this call, so the peak frame is still returned at
            // full strength.
            if (oneShot_) sustain_ = false; // a one-shot turns straight to fading out
        }
    } else if (!sustain_) {
        fade_ = fadeOutDuration_ > 0 ? fade_ - dt / fadeOutDuration_ : 0;
        if (fade_ < 0) fade_ = 0;
    }
    tick_ += dt * roughness;
    return offset * (magnitude * fade_);
}

void CameraShake::StartFadeOut(float fadeOutTime) {
    if (fadeOutTime <= 0) {
        fade_ = 0;
    }
    // The fade falls from its present level at 1 / fadeOutTime per second, so from 0.5 with a time
    // of 2 it ends after 1 second.
    fadeOutDuration_ = fadeOutTime;
    fadeInDuration_ = 0;
    sustain_ = false;
}

void CameraShake::StartFadeIn(float fadeInTime) {
    if (fadeInTime <= 0) fade_ = 1;
    fadeInDuration_ = fadeInTime;
    fadeOutDuration_ = 0;
    sustain_ = true;
}

CameraShakeState CameraShake::currentState() const {
    // The two fades are tested first because isShaking is also true during both.
    if (isFadingIn()) return CameraShakeState::FadingIn;
    if (isFadingOut()) return CameraShakeState::FadingOut;
    if (isShaking()) return CameraShakeState::Sustained;
    return CameraShakeState::Inactive;
}

} // namespace drift
