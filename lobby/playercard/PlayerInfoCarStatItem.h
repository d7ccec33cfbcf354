#pragma once
#include "backend/data/QV_CarStats.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// One performance bar of the player card: "<part> Lv.n", the part's value at that level, and two
// overlaid bars 38 high: the potential (base + cap) behind the level (base + level), in steps of
// SIZE_PER_LEVE after SIZE_DEFAULT.
class PlayerInfoCarStatItem : public drift::Component {
public:
    static constexpr float SIZE_DEFAULT = 5;
    static constexpr float SIZE_PER_LEVE = 15;
    static constexpr float BAR_HEIGHT = 38;

    drift::Ref<drift::GameObject> _rtPerformance, _rtPerformancePotential;
    QV_CarStats::PartsType _partsType = QV_CarStats::PartsType::Speed;
    drift::Ref<drift::Text> _textNameLevel, _textSpec;

    // `level` the part level, `spec` the car's base level of the part, `potential` the part cap.
    void UpdateDataPlayerInfoStat(int level, int spec, int potential);
    // The part's name formatted with level + 1.
    void SetNameWithLevel(float level);
    // No bars and no texts: a card whose car is not known shows nothing here.
    void Clear();

    // The shown value: speed, acceleration and charge from the car spec's base and gain at
    // level + spec; the tank from the level alone.
    static float SpecValue(QV_CarStats::PartsType part, int level, int spec);
};
