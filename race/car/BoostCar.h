#pragma once
#include "platform/core/Core.h"
#include "race/car/CarEnums.h"

class MissionCar;
struct RaceContext;

// The nitro tank. Drifting gathers nitro, committed when the drift ends (with a
// grade bonus for a good drift); a boost spends one full gauge.
class BoostCar : public drift::Component {
public:
    using DriftType = DriftNitroType;

    static constexpr float NITROFACTOR_IN_SPIN_EXPERT = 0.35f;
    static constexpr float NITROFACTOR_IN_SPIN_EASY = 0.05f;

    float _curNitro = 0;
    float _addNitro = 0;
    float _nitroPerTime = 10;
    float _nitroSpin360 = 100;
    float _minSpeedForNitro = 40;
    float _bonusNitro = 0;
    float _IGNORE_NITRO = 60;
    int _driftGood = 200;
    int _driftGreat = 350;
    int _driftPerfect = 450;
    bool _isExpertMode = false;
    float _nitroFactor = 0;
    float _nitroFactor_in_spin = NITROFACTOR_IN_SPIN_EASY;
    float NITRO_MAX = 1000;
    float NITRO_GAUGE_MAX = 1000;

    // (usingBoost, level)
    drift::Event<bool, float> onCurNitroUpdateEvent;
    // (isBonus, amount)
    drift::Event<bool, float> onNitroAddNitifyEvent;
    drift::Event<DriftType> onDriftTypeNotify;

    void Start() override;

    // maxLevel, the gauge size, the grade thresholds, expertMode and the base
    // top speed come from the context.
    void StartRace(const RaceContext& context, float nitroStats, float tankLevel, float nitroSpin360, float initNitro);
    // One drifting frame: able = the nearest point is a drift zone.
    void UpdateDrift(bool able, float speed, bool usingBoost, bool superBoost);
    void OnStopDrift(DriftStopType stopType);
    // Spends one gauge; false (nothing changed) with less than a gauge committed.
    bool DoBoost();
    // The spin's nitro bonus.
    void OnSpin360();

    float CurBoost() const { return _curNitro; }
    void SetCurBoost(float value) { _curNitro = value; }

private:
    MissionCar* _missionCar = nullptr;
};
