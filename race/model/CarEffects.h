#pragma once
#include "platform/core/Core.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/TrailRenderer.h"

// The particle effects on a car model: the boost exhaust (eight looks), the
// drift smoke and the speed burst. They only switch emitters and objects on and
// off, and only on a change of state; none of them affects the race.

using ParticleRef = drift::Ref<drift::ParticleSystem>;

// Emission of a particle system on or off (nothing without one).
void SetEmission(const ParticleRef& particle, bool on);

class BoostEffectController : public drift::Component {
public:
    bool _emissionOn = false;
    bool _isShort = false;
    virtual void Init() {}
    virtual void DoBoost(bool /*isOn*/, bool /*isSuper*/, bool /*isShort*/) {}
};

// What the eight exhaust looks share: Init clears and applies; DoBoost applies
// on a change of on or off only (isSuper and isShort unused).
class BoostEffectVariant : public BoostEffectController {
public:
    void Init() override;
    void DoBoost(bool isOn, bool isSuper, bool isShort) override;
    void DoStartEffect(bool isOn) { DoBoost(isOn, false, true); }

protected:
    virtual void Set() = 0;
};

class FireBoost : public BoostEffectVariant {
public:
    ParticleRef _particleFireballL, _particleFireballR, _particleSmokeL, _particleSmokeR;

protected:
    void Set() override;
};

// Also reacts to a change of isShort alone; its shockwaves replay when on.
class BoostEffect2Layer : public BoostEffectVariant {
public:
    ParticleRef _particleMainL, _particleMainR, _particleShockwaveL, _particleShockwaveR, _particleL, _particleR;
    void Init() override;
    void DoBoost(bool isOn, bool isSuper, bool isShort) override;

protected:
    void Set() override;
};

class BoostEffectAirBubble : public BoostEffectVariant {
public:
    ParticleRef _particlePoll, _particleBubble;

protected:
    void Set() override;
};

class BoostEffectExplosion : public BoostEffectVariant {
public:
    drift::Ref<drift::GameObject> _particleProjectile;
    ParticleRef _particleExplosion;

protected:
    void Set() override;
};

class BoostEffectFire : public BoostEffectVariant {
public:
    ParticleRef _particleFireballL, _particleFireballR;

protected:
    void Set() override;
};

class BoostEffectRail : public BoostEffectVariant {
public:
    ParticleRef _particleRail;
    drift::Ref<drift::TrailRenderer> _trailRenderer;

protected:
    void Set() override;
};

class BoostEffectRocket : public BoostEffectVariant {
public:
    ParticleRef _particle;

protected:
    void Set() override;
};

class BoostEffectWater : public BoostEffectVariant {
public:
    ParticleRef _particleLeft, _particleRight, _particleMain;

protected:
    void Set() override;
};

class DriftEffectController : public drift::Component {
public:
    bool _emissionOn = false;
    virtual void Init() {}
    virtual void DoDrift(bool /*isOn*/, bool /*isRight*/, bool /*readyToInstantBoost*/) {}
};

// Billboard smoke from "FX_SmokeLowPoly", pushed outward from the turn.
class DriftEffectSmoke : public DriftEffectController {
public:
    drift::Color _boostNotReadyColor{0.85f, 0.85f, 0.85f, 0.7f};
    ParticleRef _driftSmoke;
    bool _preInstanceBoost = false; // not used
    void Init() override;
    void DoDrift(bool isOn, bool isRight, bool readyToInstantBoost) override;

private:
    bool _spawned = false;
};

// The speed burst shown while a boost runs: side streaks, dust and a ring.
class InvincibleAcceleration : public drift::Component {
public:
    drift::Ref<drift::GameObject> _leftParticle, _rightParticle;
    ParticleRef _leftMainParticle, _leftSubParticle, _rightMainParticle, _rightSubParticle;
    ParticleRef _rightDustParticle, _leftDustParticle, _ringParticle;
    drift::Ref<drift::GameObject> _goWindParticle; // not used
    drift::Ref<drift::GameObject> _goRingParticle;
    drift::Color _colorNormal{0.6f, 0.85f, 1.0f, 1.0f};
    drift::Color _colorHiper{1.0f, 0.35f, 0.9f, 1.0f};
    bool _emissionOn = false, _isShort = false, _isHiper = false;

    void Init();
    void DoBoost(bool isOn, bool isSuper, bool isShort);
    void DoStartEffect(bool isOn);

private:
    void Set();
};

// A standalone trail effect; the race does not call it.
class SonicBoom : public drift::Component {
public:
    ParticleRef _particleGlow, _particleLaser, _particleSmoke;
    drift::Ref<drift::GameObject> _goTrailRenderer;
    bool _emissionOn = false;

    void Start() override;
    void DoBoost(bool isOn);
    void DoStartEffect(bool isOn);
};
