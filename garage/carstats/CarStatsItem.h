#pragma once
#include <string>

#include "backend/data/QV_CarStats.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The stat formulas of a car part: the value the player sees at a level (speed, acceleration
// and charge from the car spec's base and gain; the tank from the level alone) and the gain of
// one level. `L` is the part level plus the car's base level of that part.
namespace CarStatValues {
float Value(QV_CarStats::PartsType part, int level, int spec);
float Gain(QV_CarStats::PartsType part);
// The part's name key ("Car/str_TopSpeed", ...), formatted with the shown level.
const char* NameKey(QV_CarStats::PartsType part);
} // namespace CarStatValues

// One stat row of the garage's stat panel: icon, "<name> Lv.n", the value, and three overlaid
// bars 38 high: the potential (base + cap), the performance (base) and the upgrade (base + level)
// in steps of SIZE_PER_LEVE after SIZE_DEFAULT.
class CarStatsItem : public drift::Component {
public:
    static constexpr float SIZE_DEFAULT = 5;
    static constexpr float SIZE_PER_LEVE = 15;
    static constexpr float BAR_HEIGHT = 38;

    std::string _altasIcon = "Icon";
    drift::Ref<drift::Image> _iconCarStat;
    drift::Ref<drift::GameObject> _rtPerformance, _rtPerformancePotential, _rtPerformanceUpgrade;
    QV_CarStats::PartsType _partsType = QV_CarStats::PartsType::Speed;
    drift::Ref<drift::Text> _textNameLevel;
    drift::Ref<drift::Text> _textSpec;

    void UpdateDataGarageStat(int level, int spec, int potential);
    void UpdateDataBoostTank(int level, int spec, int potential);
    void SetNameWithLevel(int level);

private:
    void SetIcon();
    bool _iconSet = false;
};

// A stat row of the part-upgrade dialog: as the panel's row without the icon; the upgrade bar
// shows the next level, the value text the gain ("230  ( +14 )"), or "Max" at the cap.
class CarStatsItemForUpgrade : public drift::Component {
public:
    drift::Ref<drift::GameObject> _rtPerformance, _rtPerformancePotential, _rtPerformanceUpgrade;
    QV_CarStats::PartsType _partsType = QV_CarStats::PartsType::Speed;
    drift::Ref<drift::Text> _textNameLevel;
    drift::Ref<drift::Text> _textSpec;

    void UpdateData(int level, int spec, int potential);
    void UpdateDataBoostTank(int level, int spec, int potential);
    void SetNameWithLevel(int level);
};
