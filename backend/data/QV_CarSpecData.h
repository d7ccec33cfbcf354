#pragma once
#include <string>
#include <vector>

#include "backend/data/QV_CarEnhance.h"
#include "backend/data/QV_CarRarity.h"
#include "platform/json/JsonRecord.h"

// Title data "CarSpec" as loaded: the handling constants, the level caps per
// rarity, the evolution tables and the upgrade table. The game reads its
// working copy (QV_O_CarSpecData), filled from this record; note the boost
// defaults 40 and 25 here against 30 and 30 there.
struct QV_CarSpecData {
    std::string name;
    float topSpeed = 55;
    float acceleration = 10;
    float nitroCharge = 200;
    float boostTime = 1.5f;
    float spin360 = 150;
    float gripTurn = 0.82f;
    float boostSpeed = 40;
    float boostShortSpeed = 25;
    float boostTimeShort = 0.55f;
    float minTimeForBoost = 0.5f;
    float minTimeForSpin = 0.3f;
    float rotationSpeedDrift = 5;
    float rotationSpeedSpin = 5;
    float spinSpeed = -30;
    float spinRecoverPower = 15;
    float tsPerLevel = 0.5f;
    float acPerLevel = 1.5f;
    float chPerLevel = 1.5f;
    float lapCount = 2;
    std::vector<QV_CarRarity> raritySpecs;
    std::vector<QV_CarEnchanceInfo> enhanceInfo_B;   // rarity tier 0
    std::vector<QV_CarEnchanceInfo> enhanceInfo_A;   // rarity tier 1
    std::vector<QV_CarEnchanceInfo> enhanceInfo_S;   // every other tier
    std::vector<QV_CarUpgradeInfo> upgradeInfo;

    // Parts and gold of the first upgrade row of that level; 3000 and 99999 when
    // there is none, so an upgrade past the table is unaffordable rather than free.
    int GetRequrireParts(int level) const;
    int GetRequrirePrice(int level) const;
};
DRIFT_RECORD(QV_CarSpecData, name, topSpeed, acceleration, nitroCharge, boostTime, spin360, gripTurn, boostSpeed,
             boostShortSpeed, boostTimeShort, minTimeForBoost, minTimeForSpin, rotationSpeedDrift, rotationSpeedSpin,
             spinSpeed, spinRecoverPower, tsPerLevel, acPerLevel, chPerLevel, lapCount, raritySpecs, enhanceInfo_B,
             enhanceInfo_A, enhanceInfo_S, upgradeInfo)

namespace car_spec_detail {
// The first upgrade row of the level, or null.
inline const QV_CarUpgradeInfo* FindUpgrade(const std::vector<QV_CarUpgradeInfo>& rows, int level) {
    for (const QV_CarUpgradeInfo& row : rows)
        if (row.lv == level) return &row;
    return nullptr;
}
} // namespace car_spec_detail
