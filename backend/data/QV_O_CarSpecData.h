#pragma once
#include <string>
#include <vector>

#include "backend/data/QV_CarSpecData.h"
#include "platform/json/JsonRecord.h"

// The in-memory car data the game reads (the working copy of title data
// "CarSpec"): the handling constants every race car is built from, the rarity
// level caps and the evolution and upgrade tables. Its defaults (boostSpeed and
// boostShortSpeed 30) hold only until the first copy from a loaded record.
struct QV_O_CarSpecData {
    std::string name;
    float topSpeed = 55;
    float acceleration = 10;
    float nitroCharge = 200;
    float boostTime = 1.5f;
    float spin360 = 150;
    float gripTurn = 0.82f;
    float boostSpeed = 30;
    float boostShortSpeed = 30;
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
    std::vector<QV_CarEnchanceInfo> enhanceInfo_B;
    std::vector<QV_CarEnchanceInfo> enhanceInfo_A;
    std::vector<QV_CarEnchanceInfo> enhanceInfo_S;
    std::vector<QV_CarUpgradeInfo> upgradeInfo;

    // Every scalar of the loaded record, and each list replaced by the record's rows in order.
    void To_QV_O_CarSpecData(const QV_CarSpecData& source);

    // maxLevel of the first rarity row of that tier; 1 when the tier has no row.
    int GetMaxLevel(int rarity) const;
    // Parts and gold of the first upgrade row of that level; 3000 and 99999 when there is none.
    int GetRequrireParts(int level) const;
    int GetRequrirePrice(int level) const;
};
DRIFT_RECORD(QV_O_CarSpecData, name, topSpeed, acceleration, nitroCharge, boostTime, spin360, gripTurn, boostSpeed,
             boostShortSpeed, boostTimeShort, minTimeForBoost, minTimeForSpin, rotationSpeedDrift, rotationSpeedSpin,
             spinSpeed, spinRecoverPower, tsPerLevel, acPerLevel, chPerLevel, lapCount, raritySpecs, enhanceInfo_B,
             enhanceInfo_A, enhanceInfo_S, upgradeInfo)
