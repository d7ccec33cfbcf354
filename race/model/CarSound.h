#pragma once
#include <string>

#include "app/audio/AudioManager.h"
#include "platform/audio/AudioHandle.h"
#include "platform/core/Core.h"
#include "race/model/CarCurve.h"

// The engine and tyre sound of a car. Nothing here reads the car's real speed:
// the engine speed is a model driven by race events only (start, drift, boost,
// spin), so every car sounds alike for the same events.

// Whether a sound object is heard: its squared distance to the listener taken
// when its routine started is below `farDistance`. No listener, or one that is
// gone, counts as near.
bool IsNearListener(const drift::Ref<drift::GameObject>& listener, const drift::GameObject& self, float farDistance);

// The car's sound object: a looping engine sound whose volume and pitch follow
// the engine speed, a tyre screech shaped by the tyre slip, and the boost
// bursts; all muted when the car is far from the listener. Updated ten times a
// second. Its clips stay non-spatial: the squared distance is the only distance rule.
class CarSoundModule : public drift::Component {
public:
    float maxRPMLimit = 8000;
    CarCurve engineVolCurve, enginePitchCurve, skidPitchCurve;
    CarCurve skidVolCurve; // not used
    drift::AudioHandle _refEngine, _refSkid;
    AudioManager::SoundName _engineSoundType = AudioManager::SoundName::Engine01;
    float _farDistance = 6500; // compared with a squared distance
    float _clipsValue = 0;
    bool _nearCamera = true;
    bool _engineStart = false;
    float _volumeSound = 1;
    drift::RoutineHandle _IEEngineUpdate;

    float EngineCurrentRPM() const { return _engineCurrentRPM; }
    void SetEngineCurrentRPM(float rpm) { _engineCurrentRPM = rpm; }
    float TireSlipThreshold() const { return _tireSlipThreshold; }
    void SetTireSlipThreshold(float slip) { _tireSlipThreshold = slip; }

    void EngineStart(AudioManager::SoundName engineSoundType, float farDistance);
    void EngineTurnOff();
    void OnBoost();
    void OnBoostShort();

    void OnDisable() override;

private:
    drift::Routine EngineUpdate();
    void PlayBurst(AudioManager::SoundName name);
    float _engineCurrentRPM = 3200;
    float _tireSlipThreshold = 0;
};

// The synthetic engine speed: idle at attach, a climb from the race start, and
// extra speed from drifts, boosts and spins that falls away afterwards.
class GasPedalToRPM : public drift::Component {
public:
    bool gasPedalPressing = true;
    float maxRPMForDrive = 4000;
    float maxRPMForDrift = 1600, maxRPMForBoost = 2500, maxRPMForSpin = 4000;
    float maxRPM = 8000;
    float idle = 2800;
    float rpm = 0, rpmDrift = 0, rpmBoost = 0, rpmSpin = 0;
    float accelerationSpeed = 200, decelerationSpeed = 300;
    float accelerationSpeedDrift = 2500, decelerationSpeedDrift = 3500;
    float accelerationSpeedBoost = 5000, decelerationSpeedBoost = 4000;
    float accelerationSpeedSpin = 6000, decelerationSpeedSpin = 5000;
    float accelSensitivity = 1;
    drift::Ref<CarSoundModule> _carSoundModule;
    bool _isDrift = false, _isBoost = false, _isSpin360 = false, _isStart = false;
    drift::RoutineHandle _IEGasPedalOff, _IEDriftUpdate;

    void SetSoundModule(CarSoundModule* module);
    void OnStartRace();
    void OnEndRace();
    void OnStartDrift();
    void OnStopDrift();
    void OnBoost();
    void OnSpin360();

    void Update() override;

private:
    void DoGasPedalOff();
    drift::Routine GasPedalOff();
    drift::Routine DriftUpdate();
    drift::Routine BoostUpdate();
    drift::Routine SpinUpdate();
};

// Tyre slip from drift notices: it grows toward 0.5 by the frame time on each
// notice and drops to 0 when the drift stops; a short screech at the start.
class TireScreech : public drift::Component {
public:
    drift::Ref<CarSoundModule> _soundModule;
    float _slipThreshold = 0;

    void SetCarSoundModule(CarSoundModule* module);
    void OnStartRace();
    void OnDrift(float time);

private:
    drift::Routine StartScreech();
};

// The car's tyre slip plus the boost bursts forwarded to its module.
class SoundGenerator : public TireScreech {
public:
    void OnBoost();
    void OnBoostShort();
};

// An older single-sound engine ("i4_high") with its own curves and the same
// 0.1 s distance check; no screen uses it.
class RealisticEngineSound_mobile : public drift::Component {
public:
    static constexpr const char* kClip = "i4_high";
    float engineCurrentRPM = 0;
    float maxRPMLimit = 7000;
    float farDistance = 6500;
    CarCurve volCurve, pitchCurve;
    drift::AudioHandle _ref;
    bool _isNear = true;

    void OnEnable() override;
    void OnDisable() override;

private:
    drift::Routine SoundUpdate();
    drift::RoutineHandle _routine;
};
