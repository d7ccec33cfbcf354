#pragma once

namespace drift {

// What game code asks of a particle effect, whatever draws it: the 3D
// `ParticleSystem`, or a UI image effect (platform/ui `UIImageEffect`) for
// flashes that must draw on a canvas (3D particles draw under every canvas).
// Callers find it with GetComponent<ParticleEffect>() and never learn which.
class ParticleEffect {
public:
    virtual ~ParticleEffect() = default;
    // Starts (again, after the start delay) unless it is already playing.
    virtual void PlayEffect() = 0;
    // Stops emitting; what is on screen fades out by itself.
    virtual void StopEffect() = 0;
    virtual void SetStartDelay(float seconds) = 0;
    virtual bool IsEffectPlaying() const = 0;
};

} // namespace drift
