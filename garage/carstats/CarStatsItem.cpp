/*
 * Turns a part's level, base level and cap into the texts and bar widths of a stat row. The
 * formulas at the top are pure functions over the shared car spec; the garage row and the
 * upgrade-dialog row both feed them through the two local helpers. Both rows take the same three
 * numbers but give the performance and upgrade bars different meanings, so a change to one row
 * does not carry over to the other. A row skips each widget whose reference is empty.
 */
#include "garage/carstats/CarStatsItem.h"

#include "app/store/PF_GameData.h"
#include "backend/data/QV_Data.h"
#include "platform/l10n/Localization.h"
#include "platform/time/NumberFormat.h"

using namespace drift;
using PartsType = QV_CarStats::PartsType;

namespace {

// The width is counted in bar steps, not canvas units: 8 steps give 8 * 15 = 120.
void SetWidth(const Ref<GameObject>& bar, float levels) {
    if (GameObject* go = bar.Get())
        if (RectTransform* rt = go->rectTransform())
            rt->sizeDelta = {levels * CarStatsItem::SIZE_PER_LEVE, CarStatsItem::BAR_HEIGHT};
}

void SetName(const Ref<Text>& text, PartsType part, int level) {
    // Levels count from zero in the data and from one on screen, so level 0 is shown as 1.
    if (Text* t = text.Get()) t->text = Localization::TranslateFormat(CarStatValues::NameKey(part), level + 1);
}

} // namespace

// With tsPerLevel 0.5, level 3 and spec 2, L is 5 and the speed reads topSpeed + 60 + 5 * 14 =
// topSpeed + 130.
float CarStatValues::Value(PartsType part, int level, int spec) {
    const QV_O_CarSpecData& car = PF_GameData::CarSpecs;
    const float L = static_cast<float>(level + spec);
    switch (part) {
    case PartsType::Speed: return car.topSpeed + 60.0f + L * (car.tsPerLevel * 28.0f);
    case PartsType::Acceleration: return car.acceleration + L * (car.acPerLevel * 8.4f);
    case PartsType::Charge: return car.nitroCharge + L * (car.chPerLevel * 1.2f);
    case PartsType::NitroTank: return static_cast<float>(level) * 176.0f + QV_Data::NITRO_GAUGE_MAX;
    }
    return 0;
}

// Repeats the per-level factors of Value, so both must change together or the promised gain stops
// matching the next level's value.
float CarStatValues::Gain(PartsType part) {
    const QV_O_CarSpecData& car = PF_GameData::CarSpecs;
    switch (part) {
    case PartsType::Speed: return car.tsPerLevel * 28.0f;
    case PartsType::Acceleration: return car.acPerLevel * 8.4f;
    case PartsType::Charge: return car.chPerLevel * 1.2f;
    case PartsType::NitroTank: return 176.0f;
    }
    return 0;
}

const char* CarStatValues::NameKey(PartsType part) {
    switch (part) {
    case PartsType::Speed: return "Car/str_TopSpeed";
    case PartsType::Acceleration: return "Car/str_Acceleration";
    case PartsType::Charge: return "Car/str_NitroCharge";
    case PartsType::NitroTank: return "Car/str_NitroTank";
    }
    return "";
}

// ---- the panel's row ----

void CarStatsItem::SetIcon() {
    if (_iconSet) return;
    // Set once even when the image is missing, so _partsType has to be right before the first
    // update; a later change of part keeps the old icon.
    _iconSet = true;
    const char* sprite = nullptr;
    switch (_partsType) {
    case PartsType::Speed: sprite = "CarStat_MaxSpeed64"; break;
    case PartsType::Acceleration: sprite = "CarStat_Acceleration64"; break;
    case PartsType::Charge: sprite = "CarStat_BoostCharging64"; break;
    case PartsType::NitroTank: sprite = "CarStat_BoostTank64"; break;
    }
    if (Image* icon = _iconCarStat.Get(); icon && sprite) icon->SetSprite(_altasIcon, sprite);
}

void CarStatsItem::UpdateDataGarageStat(int level, int spec, int potential) {
    SetIcon();
    UpdateDataBoostTank(level, spec, potential);
    SetNameWithLevel(level);
    if (Text* t = _textSpec.Get()) t->text = NumberFormat::Format(CarStatValues::Value(_partsType, level, spec), "0.##");
}

void CarStatsItem::UpdateDataBoostTank(int level, int spec, int potential) {
    // The cap counts on top of the base: spec 2, level 3 and potential 6 give widths of 195, 105
    // and 150.
    SetWidth(_rtPerformancePotential, SIZE_DEFAULT + spec + potential);
    SetWidth(_rtPerformance, SIZE_DEFAULT + spec);
    SetWidth(_rtPerformanceUpgrade, SIZE_DEFAULT + spec + level);
}

void CarStatsItem::SetNameWithLevel(int level) { SetName(_textNameLevel, _partsType, level); }

// ---- the upgrade dialog's row ----

void CarStatsItemForUpgrade::UpdateData(int level, int spec, int potential) {
    UpdateDataBoostTank(level, spec, potential);
    SetNameWithLevel(level);
    Text* t = _textSpec.Get();
    if (!t) return;
    if (level < potential) {
        t->text = NumberFormat::Format(CarStatValues::Value(_partsType, level, spec), "0.##") + "  ( +" +
                  NumberFormat::Format(CarStatValues::Gain(_partsType), "0.##") + " )";
    } else {
        t->text = Localization::Translate("Car/str_MaxLevel");
    }
}

void CarStatsItemForUpgrade::UpdateDataBoostTank(int level, int spec, int potential) {
    const float D = CarStatsItem::SIZE_DEFAULT;
    SetWidth(_rtPerformancePotential, D + spec + potential);
    SetWidth(_rtPerformance, D + spec + level);
    // Spec 2, level 3 and potential 6 give 165 here against 150 for the performance bar, one step
    // more. At the cap both are equal, so no further step shows.
    SetWidth(_rtPerformanceUpgrade, level < potential ? D + spec + level + 1 : D + spec + level);
}

void CarStatsItemForUpgrade::SetNameWithLevel(int level) { SetName(_textNameLevel, _partsType, level); }
