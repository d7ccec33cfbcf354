/*
 * Answers upgrade costs and level caps from the car tables, and fills the in-memory car data from
 * a loaded record. The cost getters of both types share one row lookup and the same two fallback
 * values, so they agree on a level the table lacks.
 */
#include "backend/data/QV_O_CarSpecData.h"

namespace {
// Returned for a level without an upgrade row; a 0 instead would make that level look free.
constexpr int kPartsBeyondTable = 3000;
constexpr int kPriceBeyondTable = 99999;
} // namespace

int QV_CarSpecData::GetRequrireParts(int level) const {
    const QV_CarUpgradeInfo* row = car_spec_detail::FindUpgrade(upgradeInfo, level);
    return row ? row->count : kPartsBeyondTable;
}

int QV_CarSpecData::GetRequrirePrice(int level) const {
    const QV_CarUpgradeInfo* row = car_spec_detail::FindUpgrade(upgradeInfo, level);
    return row ? row->price : kPriceBeyondTable;
}

void QV_O_CarSpecData::To_QV_O_CarSpecData(const QV_CarSpecData& source) {
    // Fields are copied one by one because the two types are unrelated. A field added to both must
    // be added here too, or the working copy keeps its default.
    name = source.name;
    topSpeed = source.topSpeed;
    acceleration = source.acceleration;
    nitroCharge = source.nitroCharge;
    boostTime = source.boostTime;
    spin360 = source.spin360;
    gripTurn = source.gripTurn;
    boostSpeed = source.boostSpeed;
    boostShortSpeed = source.boostShortSpeed;
    boostTimeShort = source.boostTimeShort;
    minTimeForBoost = source.minTimeForBoost;
    minTimeForSpin = source.minTimeForSpin;
    rotationSpeedDrift = source.rotationSpeedDrift;
    rotationSpeedSpin = source.rotationSpeedSpin;
    spinSpeed = source.spinSpeed;
    spinRecoverPower = source.spinRecoverPower;
    tsPerLevel = source.tsPerLevel;
    acPerLevel = source.acPerLevel;
    chPerLevel = source.chPerLevel;
    lapCount = source.lapCount;
    raritySpecs = source.raritySpecs;
    enhanceInfo_B = source.enhanceInfo_B;
    enhanceInfo_A = source.enhanceInfo_A;
    enhanceInfo_S = source.enhanceInfo_S;
    upgradeInfo = source.upgradeInfo;
}

int QV_O_CarSpecData::GetMaxLevel(int rarity) const {
    for (const QV_CarRarity& row : raritySpecs)
        if (row.rariry == rarity) return row.maxLevel;
    // An unlisted tier gets the level a new QV_O_CarItem starts with, not 0.
    return 1;
}

int QV_O_CarSpecData::GetRequrireParts(int level) const {
    const QV_CarUpgradeInfo* row = car_spec_detail::FindUpgrade(upgradeInfo, level);
    return row ? row->count : kPartsBeyondTable;
}

int QV_O_CarSpecData::GetRequrirePrice(int level) const {
    const QV_CarUpgradeInfo* row = car_spec_detail::FindUpgrade(upgradeInfo, level);
    return row ? row->price : kPriceBeyondTable;
}
