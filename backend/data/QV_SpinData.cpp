#include "backend/data/QV_SpinData.h"

#include <algorithm>

#include "backend/data/data_GameData.h"
#include "platform/time/Rounding.h"

void QV_O_SpinData::To_QV_O_SpinData(const QV_SpinData& source) {
    Quantity.clear();
    for (const QV_IdValue& row : source.Quantity) Quantity.emplace_back().To_QV_O_IdValue(row);
    Gold.clear();
    for (const QV_SpinNode& row : source.Gold) Gold.emplace_back().To_QV_O_SpinNode(row);
    Gem.clear();
    totalWeightGem = 0;
    for (const QV_SpinNode& row : source.Gem) {
        Gem.emplace_back().To_QV_O_SpinNode(row);
        totalWeightGem += row.Weight;
    }
    Pickup.clear();
    totalWeightPickup = 0;
    for (const QV_SpinNode& row : source.Pickup) {
        Pickup.emplace_back().To_QV_O_SpinNode(row);
        totalWeightPickup += row.Weight;
    }
}

QV_ViewSpinData::QV_ViewSpinData(const QV_O_SpinNode& node, float totalWeight)
    // The car look-ups of KelConstants (GetCarName, GetCarRarity), on the loaded table.
    : carName(data_GameData::Loaded().carInfoDictionary.CarName(node.Id)),
      rarityType(data_GameData::Loaded().carInfoDictionary.CarRarity(node.Id)) {
    // Weights that add up to nothing give no chance at all rather than NaN.
    float percent = totalWeight != 0 ? node.Weight / totalWeight * 100.0f : 0.0f;
    spinValue = static_cast<float>(drift::RoundHalfEven(static_cast<double>(percent), 2));
}

void QV_O_ViewSpinData::To_QV_O_ViewSpinData(const QV_O_SpinData& source) {
    auto highestFirst = [](const QV_ViewSpinData& a, const QV_ViewSpinData& b) { return a.spinValue > b.spinValue; };
    LootBox.clear();
    for (const QV_O_SpinNode& node : source.Gem) LootBox.emplace_back(node, source.totalWeightGem);
    std::stable_sort(LootBox.begin(), LootBox.end(), highestFirst);
    PickUp.clear();
    for (const QV_O_SpinNode& node : source.Pickup) PickUp.emplace_back(node, source.totalWeightPickup);
    std::stable_sort(PickUp.begin(), PickUp.end(), highestFirst);
}
