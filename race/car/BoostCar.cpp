/*
 * Nitro gathers in two stages: UpdateDrift adds each drifting frame's gain to the pending
 * _addNitro, and OnStopDrift or OnSpin360 moves it into the committed _curNitro, capped at
 * NITRO_MAX. DoBoost spends from the committed part alone, so nitro of a drift still running
 * cannot pay for a boost. StartRace must run first, since it sets the caps, rates and thresholds
 * the others read. The level events show the sum of both parts while a drift runs.
 */
#include "race/car/BoostCar.h"

#include <algorithm>
#include <limits>

#include "race/car/MissionCar.h"
#include "race/car/RaceContext.h"

void BoostCar::Start() { _missionCar = GetComponent<MissionCar>(); }

void BoostCar::StartRace(const RaceContext& context, float nitroStats, float tankLevel, float nitroSpin360,
                         float initNitro) {
    // Repeated from Start, so a race that begins before Start has run still reports its gains to
    // the mission.
    if (!_missionCar) _missionCar = GetComponent<MissionCar>();
    NITRO_GAUGE_MAX = context.NITRO_GAUGE_MAX;
    // Every tank level adds 2000 ÷ the car's maximum level. A car the player does
    // not own (maximum level 0) has no upper limit rather than 0 ÷ 0.
    if (context.maxLevel > 0)
        NITRO_MAX = NITRO_GAUGE_MAX + 2000.0f / static_cast<float>(context.maxLevel) * tankLevel;
    else
        NITRO_MAX = std::numeric_limits<float>::max();
    _driftGood = context.gameContents.DriftGood;
    _driftGreat = context.gameContents.DriftGreat;
    _driftPerfect = context.gameContents.DriftPerfect;
    _addNitro = 0;
    _curNitro = initNitro;
    _nitroPerTime = nitroStats;
    _nitroSpin360 = nitroSpin360;
    _isExpertMode = context.expertMode;
    _nitroFactor_in_spin = _isExpertMode ? NITROFACTOR_IN_SPIN_EXPERT : NITROFACTOR_IN_SPIN_EASY;
    _minSpeedForNitro = context.carSpec.topSpeed * 0.5f;
    onCurNitroUpdateEvent.Invoke(false, std::min(NITRO_MAX, _curNitro + _addNitro));
}

void BoostCar::UpdateDrift(bool able, float speed, bool usingBoost, bool superBoost) {
    float factor = _nitroPerTime;
    // Outside a drift zone or below half the base top speed the rate drops to the spin factor. The
    // boost multiplier below still applies: 100 per second in expert mode becomes 35, or 52.5 with
    // a normal boost.
    if (!able || speed < _minSpeedForNitro) factor = factor * _nitroFactor_in_spin;
    DriftType type = DriftType::DriftNormal;
    if (superBoost) {
        factor = factor * 1.7f;
        type = DriftType::DriftSuper;
    } else if (usingBoost) {
        factor = factor * 1.5f;
        type = DriftType::DriftBoost;
    }
    _nitroFactor = factor;
    onDriftTypeNotify.Invoke(type);
    float gain = drift::Time::deltaTime() * factor;
    _addNitro += gain;
    // The cap applies to the announced level, not to _addNitro, so a drift with a full tank can
    // still reach a grade.
    onCurNitroUpdateEvent.Invoke(false, std::min(NITRO_MAX, _curNitro + _addNitro));
    if (_missionCar) _missionCar->OnNitroUpdate(gain);
    if (_addNitro > _IGNORE_NITRO) onNitroAddNitifyEvent.Invoke(false, gain);
}

void BoostCar::OnStopDrift(DriftStopType stopType) {
    float bonus = 0;
    if (stopType != DriftStopType::AutoRelease && stopType != DriftStopType::Spin) {
        // A threshold is also the bonus it pays, and it must be exceeded, not just met. With 200,
        // 350 and 450, gathering 400 adds a bonus of 350, so 750 is committed before the cap.
        if (_addNitro > static_cast<float>(_driftPerfect)) bonus = static_cast<float>(_driftPerfect);
        else if (_addNitro > static_cast<float>(_driftGreat)) bonus = static_cast<float>(_driftGreat);
        else if (_addNitro > static_cast<float>(_driftGood)) bonus = static_cast<float>(_driftGood);
    }
    _bonusNitro = bonus;
    _curNitro = std::min(NITRO_MAX, _curNitro + _addNitro + bonus);
    if (bonus > 0) onNitroAddNitifyEvent.Invoke(true, bonus);
    onCurNitroUpdateEvent.Invoke(false, _curNitro);
    _addNitro = 0;
}

bool BoostCar::DoBoost() {
    if (!(_curNitro >= NITRO_GAUGE_MAX)) return false;
    _curNitro -= NITRO_GAUGE_MAX;
    onCurNitroUpdateEvent.Invoke(true, _curNitro);
    return true;
}

void BoostCar::OnSpin360() {
    // The pending nitro is committed and zeroed here, so an OnStopDrift that follows for the same
    // drift has nothing left to add.
    _curNitro = std::min(NITRO_MAX, _curNitro + _addNitro);
    _addNitro = 0;
    _curNitro = std::min(NITRO_MAX, _curNitro + _nitroSpin360);
    onCurNitroUpdateEvent.Invoke(false, _curNitro);
    onNitroAddNitifyEvent.Invoke(false, _nitroSpin360);
}
