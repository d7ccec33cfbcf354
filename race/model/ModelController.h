#pragma once
#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshRenderer.h"
#include "race/model/CarEffects.h"
#include "race/model/CarSound.h"

// The wheels: the front ones steer, all of them spin. Updated every second
// frame from the race start to its end, never while the game is paused.
class WheelsRotation : public drift::Component {
public:
    float rotateYPercent = 1;
    float rotateDeltaY = 10;
    float rotateDeltaX = 100;
    std::vector<drift::Ref<drift::GameObject>> _tSteerWheels;
    std::vector<drift::Ref<drift::GameObject>> _tRotateWheels;
    float rotateX = 0, rotateY = 0;
    float _steerAngle = 0;
    float _maxSteerAngle = 38;
    float _desireSteer = 0;
    int _steerWheelCount = 0, _rotateWheelCount = 0;
    drift::RoutineHandle _routine;

    void OnStartRace();
    void OnEndRace();
    void Steering(float steerDirection, bool immediately);
    // One update with the frame time `dt`.
    void UpdateWheels(float dt);

private:
    drift::Routine WheelsUpdate();
};

// A rear tyre: lays a skid mark while its trail is active.
class KelTire : public drift::Component {
public:
    static constexpr const char* PoolName = "GameSkidMark";
    static constexpr const char* ItemName = "Skidmark";
    drift::Transform* _transform = nullptr;
    float TrailDuration = 5;
    bool TrailActive = false;
    drift::Ref<drift::GameObject> _tSkidMark;

    void Awake() override { _transform = &transform(); }
    void SetTrailActive(bool active);
    // Every mark of every car goes back to its pool at once.
    void OnEndRace();
};

// The shadow projector of the car's pool: a flat blob under the car.
class ShadowProjector : public drift::Component {
public:
    float orthographicSize = 5;
    // Applies the size to the blob (across: half of it; along: all of it).
    void Apply();
};

// Spawns the car's shadow projector while enabled.
class CarShadow : public drift::Component {
public:
    static constexpr const char* PoolName = "GamePlayerCar";
    static constexpr const char* ItemName = "CarShadowProjector";
    float _orthographicSize = 5;
    drift::Ref<drift::GameObject> _instance;
    drift::Transform* _transform = nullptr;

    void Awake() override { _transform = &transform(); }
    void OnEnable() override;
    void OnDisable() override;
};

// The hub of a car model: hides its parts (materials, wheels, tyres, shadow,
// sound parts, effect anchors) from the car logic and passes its calls on.
class ModelController : public drift::Component {
public:
    std::vector<drift::Ref<drift::MeshRenderer>> _rendererBody;
    std::vector<drift::Ref<drift::MeshRenderer>> _renderer;
    std::shared_ptr<drift::Material> _matSpecular, _matDiffuse, _matTransParent;
    drift::Ref<WheelsRotation> _wheelsRotation;
    drift::Ref<KelTire> _tireRearL, _tireRearR;
    drift::Ref<drift::GameObject> _goShadow;
    drift::Ref<drift::GameObject> _rootRear, _rootSonicBoom;
    drift::Ref<GasPedalToRPM> _gasPedalToRPM;
    drift::Ref<SoundGenerator> _soundGenerator;
    drift::Ref<CarSoundModule> _soundModule;
    drift::Ref<BoostEffectController> _boostEffect;
    drift::Ref<DriftEffectController> _driftEffect;
    bool _visible = true;
    bool _nightMode = false;
    bool _isGhostCar = false;

    void Init(bool isGhostCar);
    BoostEffectController* GetBoostEffect();
    DriftEffectController* GetDriftEffect();
    InvincibleAcceleration* GetSonicBoomEffect();
    void Setvisible(bool visible);
    virtual void Steering(float steerDirection, bool Immediatley);
    virtual void GhostMode(bool ghost);
    void UpdateSkid(bool active);
    void OnStartRace();
    void OnEndRace();
    void OnStartDrift();
    void OnDrift(float time);
    void OnStopDrift();
    void OnBoostShort();
    void OnBoost();
    void OnSpin360();
    void SetNightMode(bool night) { _nightMode = night; }
    void SetLock(bool isLock);
    void Unload() {}
    void ConnetBoostStartPanel() {}

private:
    bool HasSound() const { return !_isGhostCar; }
};

// A model with a separately painted part.
class ModelControllerSeparated : public ModelController {
public:
    std::vector<drift::Ref<drift::MeshRenderer>> _rendererExtra;
    std::shared_ptr<drift::Material> _matSpecularExtra, _matTransparentExtra;
    void GhostMode(bool ghost) override;
};

class ModelControllerTank : public ModelController {
public:
    void Steering(float steerDirection, bool Immediatley) override;
};
