#include "race/model/CarEffects.h"

#include "platform/pool/Pools.h"

using drift::Color;
using drift::GameObject;
using drift::ParticleSystem;

void SetEmission(const ParticleRef& particle, bool on) {
    if (ParticleSystem* p = particle.Get()) {
        p->emission.enabled = on;
        if (on && !p->isPlaying()) p->Play(false);
    }
}

namespace {

void SetActive(const drift::Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}

void SetStartColor(const ParticleRef& particle, Color c) {
    if (ParticleSystem* p = particle.Get()) p->main.startColor = c;
}

} // namespace

// ---- the exhaust looks

void BoostEffectVariant::Init() {
    _emissionOn = false;
    Set();
}

void BoostEffectVariant::DoBoost(bool isOn, bool /*isSuper*/, bool /*isShort*/) {
    if (isOn == _emissionOn) return;
    _emissionOn = isOn;
    Set();
}

void FireBoost::Set() {
    SetEmission(_particleFireballL, _emissionOn);
    SetEmission(_particleFireballR, _emissionOn);
    SetEmission(_particleSmokeL, false);
    SetEmission(_particleSmokeR, false);
}

void BoostEffect2Layer::Init() {
    _emissionOn = false;
    _isShort = false;
    Set();
}

void BoostEffect2Layer::DoBoost(bool isOn, bool /*isSuper*/, bool isShort) {
    if (isOn == _emissionOn && isShort == _isShort) return;
    _emissionOn = isOn;
    _isShort = isShort;
    Set();
}

void BoostEffect2Layer::Set() {
    SetEmission(_particleMainL, _emissionOn);
    SetEmission(_particleMainR, _emissionOn);
    for (const ParticleRef* shock : {&_particleShockwaveL, &_particleShockwaveR}) {
        if (ParticleSystem* p = shock->Get()) {
            p->Stop(true, drift::ParticleStopBehavior::StopEmittingAndClear);
            if (_emissionOn) p->Play(true);
        }
    }
}

void BoostEffectAirBubble::Set() {
    SetEmission(_particlePoll, _emissionOn);
    SetEmission(_particleBubble, _emissionOn);
}

void BoostEffectExplosion::Set() {
    SetActive(_particleProjectile, _emissionOn);
    if (ParticleSystem* p = _particleExplosion.Get()) {
        if (_emissionOn) p->Play(true);
        else p->Stop(true);
    }
}

void BoostEffectFire::Set() {
    SetEmission(_particleFireballL, _emissionOn);
    SetEmission(_particleFireballR, _emissionOn);
}

void BoostEffectRail::Set() {
    SetEmission(_particleRail, _emissionOn);
    if (drift::TrailRenderer* t = _trailRenderer.Get()) t->emitting = _emissionOn;
}

void BoostEffectRocket::Set() { SetEmission(_particle, _emissionOn); }

void BoostEffectWater::Set() {
    SetEmission(_particleLeft, _emissionOn);
    SetEmission(_particleRight, _emissionOn);
    SetEmission(_particleMain, _emissionOn);
}

// ---- drift smoke

void DriftEffectSmoke::Init() {
    if (!_spawned) {
        _spawned = true;
        if (GameObject* smoke = drift::Pools::Spawn("GameEffectCar", "FX_SmokeLowPoly", &transform()))
            _driftSmoke = smoke->GetComponent<ParticleSystem>();
    }
    ParticleSystem* p = _driftSmoke.Get();
    if (!p) return;
    SetEmission(_driftSmoke, false);
    _emissionOn = false;
    _preInstanceBoost = false;
    p->main.startColor = _boostNotReadyColor;
}

void DriftEffectSmoke::DoDrift(bool isOn, bool isRight, bool /*readyToInstantBoost*/) {
    ParticleSystem* p = _driftSmoke.Get();
    if (!p) return;
    if (isOn && !_emissionOn) {
        SetEmission(_driftSmoke, enabled());
        p->forceOverLifetime.enabled = true;
        p->forceOverLifetime.x = isRight ? -30.0f : 30.0f;
    } else if (!isOn && _emissionOn) {
        SetEmission(_driftSmoke, false);
    }
    _emissionOn = isOn;
}

// ---- speed burst

void InvincibleAcceleration::Init() {
    _emissionOn = false;
    _isShort = false;
    _isHiper = false;
    Set();
}

void InvincibleAcceleration::DoBoost(bool isOn, bool isSuper, bool isShort) {
    if (isOn == _emissionOn && isShort == _isShort) return;
    _emissionOn = isOn;
    _isShort = isShort;
    _isHiper = isSuper;
    Set();
}

void InvincibleAcceleration::DoStartEffect(bool isOn) {
    if (_emissionOn == isOn && _isShort) return;
    _emissionOn = isOn;
    _isShort = true;
    _isHiper = false;
    Set();
}

void InvincibleAcceleration::Set() {
    if (_emissionOn) {
        const Color c = _isHiper ? _colorHiper : _colorNormal;
        for (const ParticleRef* p : {&_leftMainParticle, &_leftSubParticle, &_leftDustParticle, &_rightMainParticle,
                                     &_rightSubParticle, &_rightDustParticle, &_ringParticle})
            SetStartColor(*p, c);
    }
    SetActive(_leftParticle, _emissionOn);
    SetActive(_rightParticle, _emissionOn);
    SetActive(_goRingParticle, _emissionOn && !_isShort);
}

// ---- sonic boom

void SonicBoom::Start() {
    SetEmission(_particleGlow, false);
    SetEmission(_particleLaser, false);
    SetEmission(_particleSmoke, false);
    SetActive(_goTrailRenderer, false);
}

void SonicBoom::DoBoost(bool isOn) {
    if (isOn == _emissionOn) return;
    _emissionOn = isOn;
    SetEmission(_particleGlow, isOn);
    SetEmission(_particleLaser, isOn);
    SetActive(_goTrailRenderer, isOn);
}

void SonicBoom::DoStartEffect(bool isOn) { SetEmission(_particleSmoke, isOn); }
