#include "race/model/CarModelView.h"

#include "app/audio/AudioManager.h"
#include "app/util/KelConstants.h"
#include "app/data/DataTable.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Ease.h"
#include "race/car/BezierCar.h"
#include "race/car/CarPresentation.h"
#include "race/model/CarModels.h"

using drift::Ease;
using drift::Easing;
using drift::GameObject;
using drift::ParticleSystem;
using drift::Pools;
using drift::Quaternion;

namespace {

ParticleSystem* SpawnEffect(const char* item, const drift::Ref<GameObject>& under) {
    GameObject* root = under.Get();
    if (!root) return nullptr;
    GameObject* go = Pools::Spawn(CarModels::EffectPool, item, &root->transform());
    return go ? go->GetComponent<ParticleSystem>() : nullptr;
}

float Tween(float from, float to, float t, float duration, Ease ease) {
    const float k = duration > 0 ? std::min(1.0f, t / duration) : 1.0f;
    return from + (to - from) * Easing::Evaluate(ease, k);
}

} // namespace

CarModelView* CarModelView::Attach(GameObject& car) {
    auto* view = car.AddComponent<CarModelView>();
    // The body the drift yaws and the spin turns; the model goes under it.
    GameObject* body = GameObject::Create("CarBody", &car.transform());
    view->_carBody = body;
    GameObject* smoke = GameObject::Create("RootSpinSmoke", &body->transform());
    smoke->transform().SetLocalPosition({0, 0.3f, -1.8f});
    smoke->transform().SetLocalEulerAngles({0, 180, 0});
    view->_rootSpinSmoke = smoke;
    GameObject* splatter = GameObject::Create("RootSpinSplatter", &body->transform());
    splatter->transform().SetLocalPosition({0, 0.2f, 0});
    splatter->transform().SetLocalEulerAngles({-60, 0, 0});
    view->_rootSpinSplatter = splatter;
    GameObject* nitro = GameObject::Create("RootGatherNitro", &body->transform());
    nitro->transform().SetLocalPosition({0, 0.8f, 0});
    view->_rootGatherNitro = nitro;
    if (BezierCar* c = car.GetComponent<BezierCar>()) c->SetView(view);
    return view;
}

void CarModelView::InitModel(const std::string& carId, bool ghostModel) {
    if (!_effectsSpawned) {
        _effectsSpawned = true;
        _spinSplatter = SpawnEffect("FX_DirtSplatter", _rootSpinSplatter);
        _spinSmoke = SpawnEffect("FX_SmokeLowPoly", _rootSpinSmoke);
        SetEmission(_spinSplatter, false);
        SetEmission(_spinSmoke, false);
        // The nitro-ready glow is the player's car's alone.
        const BezierCar* car = GetComponent<BezierCar>();
        if (car && car->IsPlayer()) {
            _gatherNitro = SpawnEffect("BoostReadyEffect", _rootGatherNitro);
            if (ParticleSystem* p = _gatherNitro.Get()) p->Stop(true);
        }
    }
    if (GameObject* old = _goCar.Get()) {
        if (!Pools::Despawn(old)) drift::Engine::Destroy(old);
    }
    _goCar.Reset();
    _modelController.Reset();
    _boostEffect.Reset();
    _driftEffct.Reset();
    _AccelEffect.Reset();
    GameObject* body = _carBody.Get();
    const std::string name = KelConstants::GetCarName(carId);
    GameObject* model = Pools::Spawn(CarModels::CarPool, name, body ? &body->transform() : &transform());
    if (!model) return; // no template: every model call is skipped
    _goCar = model;
    ModelController* mc = model->GetComponent<ModelController>();
    _modelController = mc;
    if (!mc) return;
    mc->Init(ghostModel);
    _boostEffect = mc->GetBoostEffect();
    _driftEffct = mc->GetDriftEffect();
    _AccelEffect = mc->GetSonicBoomEffect();
    if (InvincibleAcceleration* a = _AccelEffect.Get()) a->Init();
}

void CarModelView::EngineStart(bool ghostModel) {
    if (ModelController* mc = _modelController.Get()) {
        mc->Init(ghostModel);
        mc->GhostMode(ghostModel);
    }
}

void CarModelView::OnStartRace() {
    if (ModelController* mc = _modelController.Get()) mc->OnStartRace();
}

void CarModelView::OnEndRace() {
    if (ModelController* mc = _modelController.Get()) mc->OnEndRace();
}

void CarModelView::ResetEffects() {
    if (InvincibleAcceleration* a = _AccelEffect.Get()) a->Init();
    if (BoostEffectController* b = _boostEffect.Get()) b->Init();
    if (DriftEffectController* d = _driftEffct.Get()) d->Init();
}

void CarModelView::Unload() {
    if (ModelController* mc = _modelController.Get()) mc->Unload();
    if (GameObject* model = _goCar.Get()) drift::Engine::Destroy(model);
    _goCar.Reset();
    _modelController.Reset();
}

void CarModelView::Setvisible(bool view) {
    if (GameObject* model = _goCar.Get()) model->SetActive(view);
    if (ModelController* mc = _modelController.Get()) mc->Setvisible(view);
}

void CarModelView::SetNightMode(bool night) {
    if (ModelController* mc = _modelController.Get()) mc->SetNightMode(night);
}

void CarModelView::GhostMode(bool ghost) {
    if (ModelController* mc = _modelController.Get()) mc->GhostMode(ghost);
}

void CarModelView::Steering(float steerDirection, bool immediately) {
    if (ModelController* mc = _modelController.Get()) mc->Steering(steerDirection, immediately);
}

void CarModelView::UpdateSkid(bool active, BezierSolution::BezierPoint::DriftDir dir, bool readyToInstantBoost) {
    if (ModelController* mc = _modelController.Get()) mc->UpdateSkid(active);
    if (DriftEffectController* d = _driftEffct.Get())
        d->DoDrift(active, dir == BezierSolution::BezierPoint::DriftDir::Right, readyToInstantBoost);
}

void CarModelView::UpdateBoost(bool isOn, bool isSuper, bool isShort) {
    if (BoostEffectController* b = _boostEffect.Get()) b->DoBoost(isOn, isSuper, isShort);
    if (InvincibleAcceleration* a = _AccelEffect.Get()) a->DoBoost(isOn, isSuper, isShort);
}

void CarModelView::OnStartDrift() {
    if (ModelController* mc = _modelController.Get()) mc->OnStartDrift();
}
void CarModelView::OnStopDrift() {
    if (ModelController* mc = _modelController.Get()) mc->OnStopDrift();
}
void CarModelView::OnDrift(float driftTime) {
    if (ModelController* mc = _modelController.Get()) mc->OnDrift(driftTime);
}
void CarModelView::OnSpin360() {
    if (ModelController* mc = _modelController.Get()) mc->OnSpin360();
}
void CarModelView::OnBoostShort() {
    if (ModelController* mc = _modelController.Get()) mc->OnBoostShort();
}
void CarModelView::OnBoost() {
    if (ModelController* mc = _modelController.Get()) mc->OnBoost();
}

void CarModelView::PlayGatherNitro() {
    if (ParticleSystem* p = _gatherNitro.Get()) p->Play(true);
}

void CarModelView::PlaySound(const char* soundName) {
    GameObject* at = _carBody.Get();
    AudioManager::Instance()->PlaySound(soundName, at ? at : gameObject(), 1.0f, 0.0f);
}

void CarModelView::SetSpinSplatter(bool emitting) { SetEmission(_spinSplatter, emitting); }

void CarModelView::SetSpinSmoke(bool emitting, float sideForce) {
    SetEmission(_spinSmoke, emitting);
    if (ParticleSystem* p = _spinSmoke.Get(); p && emitting) {
        p->forceOverLifetime.enabled = true;
        p->forceOverLifetime.x = sideForce;
    }
}

// ---- the body: drift yaw from the race, the spin's turn, tilt and hop here

void CarModelView::SpinTakeOff(float targetYaw, float tilt) {
    float yaw = _bodyRotation.EulerAngles().y;
    _spin = Spin{};
    _spin.active = true;
    _spin.startYaw = yaw;
    _spin.targetYaw = targetYaw;
    _spin.tilt = tilt;
}

void CarModelView::SpinLanding(float finalRoll) {
    if (!_spin.active) return;
    _spin.landed = true;
    _spin.landTime = _spin.time;
    _spin.landRoll = _spin.roll;
    _spin.landLift = _spin.lift;
    _spin.finalRoll = finalRoll;
}

void CarModelView::Pose(const CarPresentation& p) {
    transform().SetPosition(p.worldPosition);
    transform().SetRotation(p.rotation);
    _bodyRotation = p.bodyLocalRotation;
    if (!_spin.active)
        if (GameObject* b = _carBody.Get()) b->transform().SetLocalRotation(p.bodyLocalRotation);
}

void CarModelView::LateUpdate() {
    if (!_spin.active) return;
    _spin.time += drift::Time::deltaTime();
    const float t = _spin.time;
    const float yaw = Tween(_spin.startYaw, _spin.targetYaw, t, 1.0f, Ease::OutQuad);
    if (!_spin.landed) {
        _spin.roll = Tween(0, _spin.tilt, t, 0.4f, Ease::OutCubic);
        _spin.lift = Tween(0, 1.2f, t, 0.5f, Ease::OutQuad);
    } else {
        const float u = t - _spin.landTime;
        _spin.roll = Tween(_spin.landRoll, _spin.finalRoll, u, 0.5f, Ease::OutBounce);
        _spin.lift = Tween(_spin.landLift, _spin.landLift - 1.2f, u, 0.5f, Ease::OutBounce);
    }
    GameObject* b = _carBody.Get();
    if (b) {
        b->transform().SetLocalRotation(Quaternion::Euler(0, yaw, _spin.roll));
        b->transform().SetLocalPosition({0, std::max(0.0f, _spin.lift), 0});
    }
    // Summed frame times fall a hair short of the whole.
    constexpr float kSlack = 1e-4f;
    if (t + kSlack >= 1.0f && (!_spin.landed || t - _spin.landTime + kSlack >= 0.5f)) {
        _spin.active = false;
        if (b) {
            // Where the turn ends: a full circle, rolled back level.
            b->transform().SetLocalPosition(drift::Vector3::zero());
            b->transform().SetLocalRotation(Quaternion::Euler(0, _spin.targetYaw, _spin.finalRoll));
        }
    }
}
