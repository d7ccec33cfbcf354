/*
 * Passes a car's race events on to its wheels, tyres, engine speed model and tyre sound, skipping
 * parts whose reference is empty. Init comes before the race, since it joins the pooled sound
 * module to the two sound parts. From the race start a routine turns the wheels by the angle
 * Steering last left in _steerAngle; the race end stops it and returns the skid marks. Marks,
 * shadows and effects are spawned from named pools, so a held reference may point to an object
 * that has already gone back.
 */
#include "race/model/ModelController.h"

#include "platform/pool/Pools.h"
#include "platform/scene3d/BlobShadow.h"

using drift::GameObject;
using drift::Pools;
using drift::Routine;
using drift::Time;
using drift::Vector3;

namespace {
constexpr const char* kEffectPool = "GameEffectCar";
} // namespace

// ---- WheelsRotation

void WheelsRotation::OnStartRace() {
    // The counts are fixed here, so a wheel added to a list during the race stays still until the
    // next start. UpdateWheels also tests the current size, so a list that has shrunk is not read
    // past its end.
    _steerWheelCount = static_cast<int>(_tSteerWheels.size());
    _rotateWheelCount = static_cast<int>(_tRotateWheels.size());
    // Stopping the old routine first keeps a second start from leaving two loops that both advance
    // rotateX.
    StopRoutine(_routine);
    _routine = StartRoutine(WheelsUpdate());
}

void WheelsRotation::OnEndRace() { StopRoutine(_routine); }

Routine WheelsRotation::WheelsUpdate() {
    while (true) {
        // The application's pause sets the time scale to 0.
        if (Time::timeScale() > 0) UpdateWheels(Time::deltaTime());
        co_await drift::WaitFrames{2};
    }
}

void WheelsRotation::UpdateWheels(float dt) {
    // With the default 100 this is 5000 degrees per second of dt, so a dt of 0.02 adds 100
    // degrees. A single subtraction of 360 is enough while the step stays under 360, that is for a
    // dt below 0.072.
    rotateX += rotateDeltaX * 20.0f * dt * 2.5f;
    if (rotateX >= 360.0f) rotateX -= 360.0f;
    // Worked out from 0 on each update, so it does not build up: with the defaults, a dt of 0.02
    // gives 0.2 degrees.
    rotateY = drift::Mathf::Lerp(0.0f, rotateYPercent, dt * rotateDeltaY);
    for (int i = 0; i < _steerWheelCount && i < static_cast<int>(_tSteerWheels.size()); ++i)
        if (GameObject* w = _tSteerWheels[static_cast<size_t>(i)].Get()) w->transform().SetLocalEulerAngles({0, 0, _steerAngle});
    for (int i = 0; i < _rotateWheelCount && i < static_cast<int>(_tRotateWheels.size()); ++i)
        if (GameObject* w = _tRotateWheels[static_cast<size_t>(i)].Get())
            w->transform().SetLocalEulerAngles({rotateX, rotateY, 0});
}

void WheelsRotation::Steering(float steerDirection, bool immediately) {
    if (immediately) _desireSteer = 0;
    _desireSteer = drift::Mathf::Lerp(_desireSteer, steerDirection, Time::deltaTime() * 1.3f);
    _steerAngle = _desireSteer * _maxSteerAngle;
}

// ---- KelTire

void KelTire::SetTrailActive(bool active) {
    // Acts on changes only, so calling it each frame with the same value neither spawns a second
    // mark nor detaches the current one.
    if (active && !TrailActive) {
        if (GameObject* mark = Pools::Spawn(PoolName, ItemName, &transform())) {
            _tSkidMark = mark;
            if (auto* trail = mark->GetComponent<drift::TrailRenderer>()) {
                // The mark comes from a pool and may hold points of an earlier skid; clearing them
                // keeps the new trail from starting with the old one.
                trail->Clear();
                trail->time = TrailDuration;
                trail->sortingOrder = 0;
            }
        }
    } else if (!active && TrailActive) {
        // A mark the race's end already returned stays in its pool.
        if (GameObject* mark = _tSkidMark.Get(); mark && Pools::IsSpawned(mark)) {
            // Once the tyre lets go of it, the mark gets 40 s instead of TrailDuration, so it
            // outlasts the skid on the road.
            if (auto* trail = mark->GetComponent<drift::TrailRenderer>()) trail->time = 40;
            mark->transform().SetParent(nullptr, true); // stays on the road where it was laid
        }
        // From here this tyre no longer tracks the mark; it goes back with the whole pool in
        // OnEndRace.
        _tSkidMark.Reset();
    }
    // Set even when the spawn gave nothing, so a failed spawn is not tried again until the trail
    // has been switched off and on.
    TrailActive = active;
}

void KelTire::OnEndRace() { Pools::DespawnAll(PoolName); }

// ---- shadow

void ShadowProjector::Apply() {
    if (auto* blob = GetComponent<drift::BlobShadow>()) blob->size = {orthographicSize * 0.5f, orthographicSize};
}

void CarShadow::OnEnable() {
    if (!Pools::PoolExists(PoolName)) return;
    GameObject* go = Pools::Spawn(PoolName, ItemName, &transform());
    if (!go) return;
    _instance = go;
    // The instance is pooled and may keep the placement of its last use, so it is put back to the
    // parent's origin.
    go->transform().SetLocalPosition(Vector3::zero());
    go->transform().SetLocalRotation(drift::Quaternion::identity());
    if (auto* projector = go->GetComponent<ShadowProjector>()) {
        projector->orthographicSize = _orthographicSize;
        projector->Apply();
    }
}

void CarShadow::OnDisable() {
    GameObject* go = _instance.Get();
    // The object may already be back in its pool by another way; the test avoids returning it
    // twice.
    if (go && Pools::IsSpawned(go)) Pools::Despawn(go);
    _instance.Reset();
}

// ---- ModelController

void ModelController::Init(bool isGhostCar) {
    _isGhostCar = isGhostCar;
    // A ghost car gets no module of its own. A module that is already set is kept, so a second
    // Init spawns no other and only joins the parts again.
    if (!isGhostCar && !_soundModule && _soundGenerator) {
        if (GameObject* go = Pools::Spawn("GamePlayerCar", "SoundModule", &_soundGenerator->transform()))
            _soundModule = go->GetComponent<CarSoundModule>();
    }
    if (CarSoundModule* module = _soundModule.Get()) {
        if (GasPedalToRPM* pedal = _gasPedalToRPM.Get()) pedal->SetSoundModule(module);
        if (SoundGenerator* gen = _soundGenerator.Get()) gen->SetCarSoundModule(module);
    }
}

// Spawns the effect on the first call and hands out the same one while the reference holds. Its
// Init runs only at the spawn, unlike that of the drift effect.
BoostEffectController* ModelController::GetBoostEffect() {
    if (!_boostEffect) {
        GameObject* root = _rootRear.Get();
        if (GameObject* go = Pools::Spawn(kEffectPool, "BoostEffectBossHq", root ? &root->transform() : &transform())) {
            _boostEffect = go->GetComponent<BoostEffectController>();
            if (BoostEffectController* e = _boostEffect.Get()) e->Init();
        }
    }
    return _boostEffect.Get();
}

DriftEffectController* ModelController::GetDriftEffect() {
    if (!_driftEffect) {
        GameObject* root = _rootRear.Get();
        if (GameObject* go = Pools::Spawn(kEffectPool, "DriftEffectSmoke", root ? &root->transform() : &transform()))
            _driftEffect = go->GetComponent<DriftEffectController>();
    }
    // Runs on every call, so a kept effect is set up anew each time it is asked for.
    if (DriftEffectController* e = _driftEffect.Get()) e->Init();
    return _driftEffect.Get();
}

// Nothing is kept here: each call spawns another instance, so callers should hold on to the result
// rather than ask again.
InvincibleAcceleration* ModelController::GetSonicBoomEffect() {
    GameObject* root = _rootSonicBoom.Get();
    GameObject* go = Pools::Spawn(kEffectPool, "InvincibleAcceleration", root ? &root->transform() : &transform());
    return go ? go->GetComponent<InvincibleAcceleration>() : nullptr;
}

// Switches the shadow and, through _visible, the skid marks; the body's renderers are left as they
// are.
void ModelController::Setvisible(bool visible) {
    _visible = visible;
    if (GameObject* s = _goShadow.Get()) s->SetActive(visible);
}

void ModelController::GhostMode(bool ghost) {
    // The renderers of a group are given one shared material, so a later change to that material
    // shows on all of them.
    for (auto& r : _rendererBody)
        if (drift::MeshRenderer* m = r.Get()) m->material = ghost ? _matTransParent : _matSpecular;
    for (auto& r : _renderer)
        if (drift::MeshRenderer* m = r.Get()) m->material = ghost ? _matTransParent : _matDiffuse;
}

void ModelControllerSeparated::GhostMode(bool ghost) {
    ModelController::GhostMode(ghost);
    for (auto& r : _rendererExtra)
        if (drift::MeshRenderer* m = r.Get()) m->material = ghost ? _matTransparentExtra : _matSpecularExtra;
}

void ModelController::Steering(float steerDirection, bool Immediatley) {
    if (WheelsRotation* w = _wheelsRotation.Get()) w->Steering(steerDirection, Immediatley);
}

void ModelControllerTank::Steering(float steerDirection, bool Immediatley) {
    if (WheelsRotation* w = _wheelsRotation.Get()) w->Steering(steerDirection, Immediatley);
}

void ModelController::UpdateSkid(bool active) {
    if (!_visible) return;
    if (KelTire* t = _tireRearL.Get()) t->SetTrailActive(active);
    if (KelTire* t = _tireRearR.Get()) t->SetTrailActive(active);
}

void ModelController::OnStartRace() {
    // A ghost car leaves here, so its wheel routine is not started either.
    if (!HasSound()) return;
    if (GasPedalToRPM* p = _gasPedalToRPM.Get()) p->OnStartRace();
    if (SoundGenerator* g = _soundGenerator.Get()) g->OnStartRace();
    if (WheelsRotation* w = _wheelsRotation.Get()) w->OnStartRace();
}

void ModelController::OnEndRace() {
    // A virtual call, so a model with extra painted parts gets those back to normal too. It and
    // the lines up to the sound test also run for ghost cars.
    GhostMode(false);
    if (WheelsRotation* w = _wheelsRotation.Get()) w->OnEndRace();
    if (KelTire* t = _tireRearL.Get()) t->OnEndRace();
    if (KelTire* t = _tireRearR.Get()) t->OnEndRace();
    if (HasSound())
        if (GasPedalToRPM* p = _gasPedalToRPM.Get()) p->OnEndRace();
}

void ModelController::OnStartDrift() {
    if (!HasSound()) return;
    if (GasPedalToRPM* p = _gasPedalToRPM.Get()) p->OnStartDrift();
    if (SoundGenerator* g = _soundGenerator.Get()) g->OnDrift(Time::deltaTime());
}

void ModelController::OnDrift(float time) {
    if (!HasSound()) return;
    if (SoundGenerator* g = _soundGenerator.Get()) g->OnDrift(time);
}

void ModelController::OnStopDrift() {
    if (!HasSound()) return;
    if (GasPedalToRPM* p = _gasPedalToRPM.Get()) p->OnStopDrift();
    // A time of 0 is the notice that the drift is over; a start passes the frame time instead.
    if (SoundGenerator* g = _soundGenerator.Get()) g->OnDrift(0);
}

// Reaches the sound generator only; unlike OnBoost it leaves the engine speed model alone.
void ModelController::OnBoostShort() {
    if (!HasSound()) return;
    if (SoundGenerator* g = _soundGenerator.Get()) g->OnBoostShort();
}

void ModelController::OnBoost() {
    if (!HasSound()) return;
    if (GasPedalToRPM* p = _gasPedalToRPM.Get()) p->OnBoost();
    if (SoundGenerator* g = _soundGenerator.Get()) g->OnBoost();
}

void ModelController::OnSpin360() {
    if (!HasSound()) return;
    if (GasPedalToRPM* p = _gasPedalToRPM.Get()) p->OnSpin360();
}

void ModelController::SetLock(bool isLock) {
    const drift::Color c = isLock ? drift::Color(0.2f, 0.2f, 0.2f, 1) : drift::Color::white();
    // The colour is written into the material itself, so everything that shares it is tinted as
    // well. Unlocking sets plain white, not the colour from before the lock.
    for (auto& r : _renderer)
        if (drift::MeshRenderer* m = r.Get(); m && m->material) m->material->color = c;
}
