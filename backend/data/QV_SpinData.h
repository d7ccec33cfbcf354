#pragma once
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

// A row of the loot-box quantity table: quantity id to a number of car parts.
struct QV_IdValue {
    int id = 0;
    int value = 0;
};
DRIFT_RECORD(QV_IdValue, id, value)

// A car of a loot-box weight table and its relative weight.
struct QV_SpinNode {
    std::string Id;
    float Weight = 0;
};
DRIFT_RECORD(QV_SpinNode, Id, Weight)

// Title data "SpinData" as loaded: the quantity table and the weight tables of
// the gold box (kept, never drawn from), the loot box and the pick-up box.
struct QV_SpinData {
    std::vector<QV_IdValue> Quantity;
    std::vector<QV_SpinNode> Gold;
    std::vector<QV_SpinNode> Gem;
    std::vector<QV_SpinNode> Pickup;
};
DRIFT_RECORD(QV_SpinData, Quantity, Gold, Gem, Pickup)

struct QV_O_IdValue {
    int id = 0;
    int value = 0;

    void To_QV_O_IdValue(const QV_IdValue& source) {
        id = source.id;
        value = source.value;
    }
};
DRIFT_RECORD(QV_O_IdValue, id, value)

// A working weight-table node; the loot-box roller draws from copies of these.
struct QV_O_SpinNode {
    std::string Id;
    float Weight = 0;

    void To_QV_O_SpinNode(const QV_SpinNode& source) {
        Id = source.Id;
        Weight = source.Weight;
    }
};
DRIFT_RECORD(QV_O_SpinNode, Id, Weight)

// The working copy of the loot-box tables the game reads, with the summed
// weights of the loot-box (Gem) and pick-up tables; the gold table has no total.
struct QV_O_SpinData {
    std::vector<QV_O_IdValue> Quantity;
    std::vector<QV_O_SpinNode> Gold;
    std::vector<QV_O_SpinNode> Gem;
    std::vector<QV_O_SpinNode> Pickup;
    float totalWeightGem = 0;
    float totalWeightPickup = 0;

    // Rebuilds the four lists from the loaded record and sums the two totals.
    void To_QV_O_SpinData(const QV_SpinData& source);
};
DRIFT_RECORD(QV_O_SpinData, Quantity, Gold, Gem, Pickup, totalWeightGem, totalWeightPickup)

// One row of the odds display: the car's name, its chance in percent (two
// decimals) and its rarity text.
struct QV_ViewSpinData {
    std::string carName;
    float spinValue = 0;
    std::string rarityType;

    QV_ViewSpinData() = default;
    // Weight ÷ total × 100 in single precision, to two decimals (half to even)
    // in double, stored as a float. A total of 0 gives 0 %, never NaN.
    QV_ViewSpinData(const QV_O_SpinNode& node, float totalWeight);
};
DRIFT_RECORD(QV_ViewSpinData, carName, spinValue, rarityType)

// The odds lists of the loot box and the pick-up box, highest chance first,
// from the table weights as loaded, with the roll's doubling: the first row of
// the featured pick-up car counts twice in its share and in the pool's total.
struct QV_O_ViewSpinData {
    static constexpr const char* FeaturedCar = "car_065"; // KelConstants::CAR_LOOTBOX_PICKUP
    std::vector<QV_ViewSpinData> LootBox;
    std::vector<QV_ViewSpinData> PickUp;

    void To_QV_O_ViewSpinData(const QV_O_SpinData& source);
};
DRIFT_RECORD(QV_O_ViewSpinData, LootBox, PickUp)
