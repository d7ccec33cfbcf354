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

namespace {
// The odds as the roll draws them: the first row of the featured pick-up car counts twice, in
// its own share and in the total (the roll doubles it the same way).
std::vector<QV_ViewSpinData> OddsOf(const std::vector<QV_O_SpinNode>& pool, float storedTotal) {
    std::vector<QV_O_SpinNode> rows = pool;
    float total = storedTotal;
    for (QV_O_SpinNode& row : rows)
        if (row.Id == QV_O_ViewSpinData::FeaturedCar) {
            total += row.Weight;
            row.Weight *= 2;
            break;
        }
    std::vector<QV_ViewSpinData> out;
    for (const QV_O_SpinNode& row : rows) out.emplace_back(row, total);
    std::stable_sort(out.begin(), out.end(),
                     [](const QV_ViewSpinData& a, const QV_ViewSpinData& b) { return a.spinValue > b.spinValue; });
    return out;
}
} // namespace

void QV_O_ViewSpinData::To_QV_O_ViewSpinData(const QV_O_SpinData& source) {
    LootBox = OddsOf(source.Gem, source.totalWeightGem);
    PickUp = OddsOf(source.Pickup, source.totalWeightPickup);
}
