/*
 * Turns a part's level, base level and cap into two bar widths and two texts.
 * UpdateDataPlayerInfoStat fills the row and Clear empties it; both skip a widget whose reference
 * is null.
 */
#include "lobby/playercard/PlayerInfoCarStatItem.h"

#include "garage/carstats/CarStatsItem.h"
#include "platform/l10n/Localization.h"
#include "platform/time/NumberFormat.h"

using namespace drift;

namespace {
void SetWidth(const Ref<GameObject>& bar, float width) {
    if (GameObject* go = bar.Get())
        if (RectTransform* rt = go->rectTransform()) rt->sizeDelta = {width, PlayerInfoCarStatItem::BAR_HEIGHT};
}
} // namespace

float PlayerInfoCarStatItem::SpecValue(QV_CarStats::PartsType part, int level, int spec) {
    return CarStatValues::Value(part, level, spec);
}

void PlayerInfoCarStatItem::UpdateDataPlayerInfoStat(int level, int spec, int potential) {
    // SIZE_DEFAULT counts as five extra levels, so level 0 on base 0 still draws 5 × 15 = 75. With
    // level 3, base 2 and cap 10 the potential bar is (5 + 12) × 15 = 255 wide and the level bar
    // (5 + 5) × 15 = 150.
    SetWidth(_rtPerformancePotential, (SIZE_DEFAULT + static_cast<float>(spec + potential)) * SIZE_PER_LEVE);
    SetWidth(_rtPerformance, (SIZE_DEFAULT + static_cast<float>(level + spec)) * SIZE_PER_LEVE);
    SetNameWithLevel(static_cast<float>(level));
    if (Text* t = _textSpec.Get()) t->text = NumberFormat::Format(SpecValue(_partsType, level, spec), "0.##");
}

void PlayerInfoCarStatItem::SetNameWithLevel(float level) {
    if (Text* t = _textNameLevel.Get())
        t->text = Localization::TranslateFormat(CarStatValues::NameKey(_partsType), NumberFormat::Format(level + 1, "0.##"));
}

void PlayerInfoCarStatItem::Clear() {
    SetWidth(_rtPerformancePotential, 0);
    SetWidth(_rtPerformance, 0);
    if (Text* t = _textNameLevel.Get()) t->text.clear();
    if (Text* t = _textSpec.Get()) t->text.clear();
}
