#pragma once
#include <vector>

#include "backend/data/QV_CarRarity.h"
#include "platform/json/JsonRecord.h"

// The in-memory car data (title data "CarSpec"): the handling constants every
// race car is built from and the rarity level caps. Defaults are the working
// copy's (boostSpeed and boostShortSpeed 30) until a title-data copy replaces them.
struct QV_O_CarSpecData {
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
    float tsPerLevel = 0.5f;
    float acPerLevel = 1.5f;
    float chPerLevel = 1.5f;
    std::vector<QV_CarRarity> raritySpecs;

    // maxLevel of the first rarity row of that tier; 1 when the tier has no row.
    int GetMaxLevel(int rarity) const;
};
DRIFT_RECORD(QV_O_CarSpecData, topSpeed, acceleration, nitroCharge, boostTime, spin360, gripTurn, boostSpeed,
             boostShortSpeed, boostTimeShort, minTimeForBoost, minTimeForSpin, tsPerLevel, acPerLevel, chPerLevel,
             raritySpecs)
