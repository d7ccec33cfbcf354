/*
 * Drives car sound from a simulated engine speed. GasPedalToRPM integrates the RPM per frame, adds
 * drift, boost and spin surpluses and pushes the sum into CarSoundModule, while TireScreech pushes
 * a slip value into the same module. The module does not react at once: a routine samples both
 * values every 0.1 seconds, turns them into volume and pitch through curves, and silences cars far
 * from the listener. RealisticEngineSound_mobile is a self-contained variant of that loop for one
 * clip. A module must be attached and started before the pedal or the tyres can be heard.
 */
#include "race/model/CarSound.h"

#include <algorithm>

#include "platform/audio/Audio.h"

using drift::GameObject;
using drift::Ref;
using drift::Routine;
using drift::Time;

namespace {

// a moves toward b by t, t clamped to [0, 1].
float MoveToward(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float SoundCategoryVolume() { return AudioManager::Instance()->SoundVolume(); }

drift::AudioHandle PlayAt(AudioManager::SoundName name, GameObject* parent) {
    return AudioManager::Instance()->PlaySound(AudioManager::NameOf(name), parent, 1.0f, 0.0f);
}

} // namespace

// farDistance is compared with a squared length, so it has to be a square itself: the 6500 passed
// by GasPedalToRPM means about 80.6 units. Without a listener the car counts as near and stays
// audible.
bool IsNearListener(const Ref<GameObject>& listener, const GameObject& self, float farDistance) {
    GameObject* l = listener.Get();
    if (!l) return true;
    return (l->transform().position() - self.transform().position()).SqrMagnitude() < farDistance;
}

// ---- CarSoundModule

void CarSoundModule::EngineStart(AudioManager::SoundName engineSoundType, float farDistance) {
    _nearCamera = true;
    // Read once per start, so a change of the sound setting reaches this module at its next
    // EngineStart.
    _volumeSound = SoundCategoryVolume();
    _engineSoundType = engineSoundType;
    _engineStart = true;
    _clipsValue = _engineCurrentRPM / maxRPMLimit;
    _farDistance = farDistance;
    // A clip that is already playing is kept, so calling this twice does not restart the engine
    // sound.
    if (!_refEngine.isPlaying()) {
        _refEngine = PlayAt(_engineSoundType, gameObject());
        _refEngine.SetVolume(engineVolCurve.Evaluate(_clipsValue) * _volumeSound);
        _refEngine.SetPitch(enginePitchCurve.Evaluate(_clipsValue));
    }
    if (!_refSkid.isPlaying()) _refSkid = PlayAt(AudioManager::SoundName::Tirescreech, gameObject());
    // Routines are started just on an active object. On an inactive one the clips are requested,
    // but nothing updates them until EngineStart is called again.
    if (gameObject()->activeInHierarchy()) {
        // One routine per module: a second start takes the listener anew.
        StopRoutine(_IEEngineUpdate);
        _IEEngineUpdate = StartRoutine(EngineUpdate());
    }
}

void CarSoundModule::EngineTurnOff() {
    _engineStart = false;
    StopRoutine(_IEEngineUpdate);
    _refEngine.Stop();
    _refSkid.Stop();
}

// The handles belong to the audio manager and not to this object, so they are stopped explicitly
// here to keep a pooled car from sounding on after it is put away.
void CarSoundModule::OnDisable() { EngineTurnOff(); }

void CarSoundModule::PlayBurst(AudioManager::SoundName name) {
    // Uses the result of the last routine pass, which can be up to 0.1 seconds old.
    if (!_nearCamera) return;
    drift::AudioHandle h = PlayAt(name, gameObject());
    h.SetVolume(_volumeSound);
    h.SetPitch(1);
}

void CarSoundModule::OnBoost() { PlayBurst(AudioManager::SoundName::NitrousBurstBoost); }
void CarSoundModule::OnBoostShort() { PlayBurst(AudioManager::SoundName::NitrousBurst); }

Routine CarSoundModule::EngineUpdate() {
    const Ref<GameObject> listener(AudioManager::Instance()->GetCurrentAudioListener());
    while (true) {
        _nearCamera = IsNearListener(listener, *gameObject(), _farDistance);
        if (_nearCamera && _engineStart) {
            _clipsValue = _engineCurrentRPM / maxRPMLimit;
            // A refused play (the clip's instances all busy) leaves the reference
            // empty; the next pass tries again.
            if (!_refEngine.isPlaying()) _refEngine = PlayAt(_engineSoundType, gameObject());
            _refEngine.SetVolume(engineVolCurve.Evaluate(_clipsValue) * _volumeSound);
            _refEngine.SetPitch(enginePitchCurve.Evaluate(_clipsValue) * 1.7f);
            if (_tireSlipThreshold > 0) {
                if (!_refSkid.isPlaying()) _refSkid = PlayAt(AudioManager::SoundName::Tirescreech, gameObject());
                _refSkid.SetVolume(_volumeSound);
                _refSkid.SetPitch(skidPitchCurve.Evaluate(_tireSlipThreshold));
            } else if (_refSkid.isPlaying()) {
                // Muted instead of stopped, so the next slip just raises the volume again. Out of
                // range, the branch below stops both clips and gives up their instances.
                _refSkid.SetVolume(0);
            }
        } else {
            if (_refEngine.isPlaying()) _refEngine.Stop();
            if (_refSkid.isPlaying()) _refSkid.Stop();
        }
        co_await drift::Seconds(0.1);
    }
}

// ---- GasPedalToRPM

void GasPedalToRPM::SetSoundModule(CarSoundModule* module) {
    _carSoundModule = module;
    gasPedalPressing = true;
    rpm = idle;
    rpmDrift = 0;
    if (!module) return;
    // Has to come before EngineStart, which computes its first volume and pitch from the current
    // RPM. A null module detaches the sound after the state has been reset.
    module->SetEngineCurrentRPM(idle);
    module->EngineStart(AudioManager::SoundName::Engine01, 6500);
}

void GasPedalToRPM::OnStartRace() {
    _isStart = true;
    rpm += 500;
}

void GasPedalToRPM::OnEndRace() {
    if (CarSoundModule* m = _carSoundModule.Get()) m->EngineTurnOff();
}

void GasPedalToRPM::Update() {
    if (!_isStart) return;
    const float dt = Time::deltaTime();
    // The engine climbs quickly up to maxRPMForDrive and creeps beyond it. MoveToward with dt as
    // its fraction makes these rates per second: at sensitivity 1 and dt 0.02 the RPM gains 4 per
    // frame, then 0.2.
    accelerationSpeed = rpm < maxRPMForDrive ? 200.0f : 10.0f;
    if (gasPedalPressing) rpm = MoveToward(rpm, rpm + accelerationSpeed * accelSensitivity, dt);
    else rpm = MoveToward(rpm, rpm - decelerationSpeed * accelSensitivity, dt);
    if (!_isDrift && rpmDrift > 0) rpmDrift = MoveToward(rpmDrift, rpmDrift - decelerationSpeedDrift, dt);
    if (!_isBoost && rpmBoost > 0) rpmBoost = MoveToward(rpmBoost, rpmBoost - decelerationSpeedBoost, dt);
    if (!_isSpin360 && rpmSpin > 0) rpmSpin = MoveToward(rpmSpin, rpmSpin - decelerationSpeedSpin, dt);
    // Drift and boost share a ceiling of 4000, spin comes on top, and maxRPM caps the total. For
    // rpm 5000, drift 3000, boost 2500 and spin 500 the sum is 5000 + 500 + 4000 = 9500 before
    // that cap.
    if (CarSoundModule* m = _carSoundModule.Get())
        m->SetEngineCurrentRPM(std::min(maxRPM, rpm + rpmSpin + std::min(4000.0f, rpmDrift + rpmBoost)));
}

void GasPedalToRPM::DoGasPedalOff() {
    // An earlier release is cancelled first; otherwise its end would press the pedal again in the
    // middle of the new 0.3 seconds.
    StopRoutine(_IEGasPedalOff);
    _IEGasPedalOff = StartRoutine(GasPedalOff());
}

Routine GasPedalToRPM::GasPedalOff() {
    gasPedalPressing = false;
    co_await drift::Seconds(0.3);
    gasPedalPressing = true;
}

void GasPedalToRPM::OnStartDrift() {
    _isDrift = true;
    StopRoutine(_IEDriftUpdate);
    _IEDriftUpdate = StartRoutine(DriftUpdate());
}

Routine GasPedalToRPM::DriftUpdate() {
    while (_isDrift) {
        co_await drift::Seconds(0.1);
        // The flag is tested again because the drift can end during the wait. The limit is tested
        // before adding, so the surplus may pass it by up to one step.
        if (_isDrift && rpmDrift <= maxRPMForDrift) rpmDrift += accelerationSpeedDrift * 0.1f;
    }
}

void GasPedalToRPM::OnStopDrift() {
    DoGasPedalOff();
    _isDrift = false;
    StopRoutine(_IEDriftUpdate);
}

void GasPedalToRPM::OnBoost() {
    DoGasPedalOff();
    StartRoutine(BoostUpdate());
}

Routine GasPedalToRPM::BoostUpdate() {
    _isBoost = true;
    float remain = 1.1f;
    while (remain > 0) {
        // Added before the wait, so a boost is heard at the next sample, whereas a drift builds up
        // after its first 0.1 seconds. The loop lasts about 1.1 seconds, and then Update lets the
        // surplus decay.
        if (rpmBoost <= maxRPMForBoost) rpmBoost += accelerationSpeedBoost * 0.1f;
        remain -= 0.1f;
        co_await drift::Seconds(0.1);
    }
    _isBoost = false;
}

void GasPedalToRPM::OnSpin360() {
    DoGasPedalOff();
    StartRoutine(SpinUpdate());
}

Routine GasPedalToRPM::SpinUpdate() {
    _isSpin360 = true;
    float remain = 0.3f;
    while (remain > 0) {
        if (rpmSpin <= maxRPMForSpin) rpmSpin += 2.0f * accelerationSpeedSpin * 0.1f;
        remain -= 0.1f;
        co_await drift::Seconds(0.1);
    }
    _isSpin360 = false;
}

// ---- TireScreech / SoundGenerator

void TireScreech::SetCarSoundModule(CarSoundModule* module) {
    _soundModule = module;
    _slipThreshold = 0;
    if (module) module->SetTireSlipThreshold(0);
}

void TireScreech::OnStartRace() { StartRoutine(StartScreech()); }

Routine TireScreech::StartScreech() {
    if (CarSoundModule* m = _soundModule.Get()) m->SetTireSlipThreshold(0.4f);
    co_await drift::Seconds(0.5);
    // The module is fetched again after the wait, since it may have been replaced or removed in
    // that half second.
    if (CarSoundModule* m = _soundModule.Get()) m->SetTireSlipThreshold(0);
}

void TireScreech::OnDrift(float time) {
    // Eases in: at dt 0.02 the slip goes 0, 0.01, 0.0198 and so on toward 0.5, so it needs a call
    // per frame. A time of 0 or less drops it to 0 at once, which mutes the screech.
    if (time > 0) _slipThreshold = MoveToward(_slipThreshold, 0.5f, Time::deltaTime());
    else _slipThreshold = 0;
    if (CarSoundModule* m = _soundModule.Get()) m->SetTireSlipThreshold(_slipThreshold);
}

void SoundGenerator::OnBoost() {
    if (CarSoundModule* m = _soundModule.Get()) m->OnBoost();
}

void SoundGenerator::OnBoostShort() {
    if (CarSoundModule* m = _soundModule.Get()) m->OnBoostShort();
}

// ---- RealisticEngineSound_mobile

void RealisticEngineSound_mobile::OnEnable() {
    // Stopping first keeps a single loop per component, and the new one picks up the current
    // listener.
    StopRoutine(_routine);
    _routine = StartRoutine(SoundUpdate());
}

void RealisticEngineSound_mobile::OnDisable() {
    StopRoutine(_routine);
    _ref.Stop();
}

Routine RealisticEngineSound_mobile::SoundUpdate() {
    const Ref<GameObject> listener(AudioManager::Instance()->GetCurrentAudioListener());
    while (true) {
        _isNear = IsNearListener(listener, *gameObject(), farDistance);
        if (_isNear) {
            const float x = engineCurrentRPM / maxRPMLimit;
            // Also covers a clip that was stopped while the car was far away: it is started again
            // on the first near pass. As above, farDistance is a squared distance.
            if (!_ref.isPlaying()) _ref = AudioManager::Instance()->PlaySound(kClip, gameObject(), 1.0f, 0.0f);
            _ref.SetVolume(volCurve.Evaluate(x));
            _ref.SetPitch(pitchCurve.Evaluate(x));
        } else if (_ref.isPlaying()) {
            _ref.Stop();
        }
        co_await drift::Seconds(0.1);
    }
}
