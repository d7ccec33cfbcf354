#pragma once
#include <string>

#include "platform/core/Core.h"
#include "race/car/CarView.h"
#include "race/model/ModelController.h"

// The race car's real view: the "GameCar" model for the car's name under the
// car body, its effects and sounds, and the body's yaw, spin roll and hop.
// It only shows: nothing here is read by the race.
class CarModelView : public drift::Component, public CarView {
public:
    // Set by the car's template.
    drift::Ref<drift::GameObject> _carBody;
    drift::Ref<drift::GameObject> _rootSpinSmoke, _rootSpinSplatter, _rootGatherNitro;

    // What it made.
    drift::Ref<drift::GameObject> _goCar;
    drift::Ref<ModelController> _modelController;
    drift::Ref<BoostEffectController> _boostEffect;
    drift::Ref<DriftEffectController> _driftEffct;
    drift::Ref<InvincibleAcceleration> _AccelEffect;
    ParticleRef _spinSmoke, _spinSplatter, _gatherNitro;

    void InitModel(const std::string& carId, bool ghostModel) override;
    void EngineStart(bool ghostModel) override;
    void OnStartRace() override;
    void OnEndRace() override;
    void ResetEffects() override;
    void Unload() override;
    void Setvisible(bool view) override;
    void SetNightMode(bool night) override;
    void GhostMode(bool ghost) override;
    void Steering(float steerDirection, bool immediately) override;
    void UpdateSkid(bool active, BezierSolution::BezierPoint::DriftDir dir, bool readyToInstantBoost) override;
    void UpdateBoost(bool isOn, bool isSuper, bool isShort) override;
    void OnStartDrift() override;
    void OnStopDrift() override;
    void OnDrift(float driftTime) override;
    void OnSpin360() override;
    void OnBoostShort() override;
    void OnBoost() override;
    void PlayGatherNitro() override;
    void PlaySound(const char* soundName) override;
    void SpinTakeOff(float targetYaw, float tilt) override;
    void SpinLanding(float finalRoll) override;
    void SetSpinSplatter(bool emitting) override;
    void SetSpinSmoke(bool emitting, float sideForce) override;
    void Pose(const CarPresentation& presentation) override;

    // Adds the view to a race car object with its body and effect anchors
    // (what the car's template carries) and sets it as the car's view.
    static CarModelView* Attach(drift::GameObject& car);

    void LateUpdate() override;
    bool Spinning() const { return _spin.active; }

private:
    struct Spin {
        bool active = false, landed = false;
        float time = 0, landTime = 0;
        float startYaw = 0, targetYaw = 0, tilt = 0;
        float landRoll = 0, finalRoll = 0, landLift = 0;
        float roll = 0, lift = 0;
    } _spin;
    drift::Quaternion _bodyRotation;
    bool _effectsSpawned = false;
};
