#pragma once
#include <cstdint>
#include <string>

#include "backend/data/QV_Garage.h"
#include "backend/data/UB_ResultBalance.h"
#include "platform/json/JsonRecord.h"

// The upgraded car as stored and the gold balance after paying for it ("UpgradeCar").
struct QV_UpgradeResult {
    QV_CarItem upgradeCar;
    UB_ResultBalance resultBalance;
};
DRIFT_RECORD(QV_UpgradeResult, upgradeCar, resultBalance)

// The evolved car as stored and the gold balance after paying for it ("EvolutionCar").
struct QV_EvolutionResult {
    QV_CarItem evolutionCar;
    UB_ResultBalance resultBalance;
};
DRIFT_RECORD(QV_EvolutionResult, evolutionCar, resultBalance)

// A redeemed coupon: the currency granted, its balance after the grant and the amount ("Redeem").
struct UB_Result_Redeem {
    std::string VirtualCurrency;
    std::int32_t Balance = 0;
    std::int32_t Amount = 0;
};
DRIFT_RECORD(UB_Result_Redeem, VirtualCurrency, Balance, Amount)
