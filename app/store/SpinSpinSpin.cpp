/*
 * Draws car ids by weight from one of two loaded pools. Both entry points hand their pool to one
 * roll, which works on a copy, doubles one row, turns the weights into shares of their total and
 * asks a picker for each draw. The entry points pass no provider, so the picker falls back on the
 * engine source at its first draw. Standard exceptions thrown while filling or drawing come back
 * as a failed result.
 */
#include "app/store/SpinSpinSpin.h"

#include <algorithm>
#include <chrono>

#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "platform/random/Random.h"

namespace WeightedRandomization {

double EngineRandomizationProvider::NextRandomValue() { return static_cast<double>(drift::Random::Value()); }

std::shared_ptr<IRandomizationProvider> EngineRandomizationProvider::Default() {
    return std::make_shared<EngineRandomizationProvider>();
}

SystemRandomizationProvider::SystemRandomizationProvider()
    : rand(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

double SystemRandomizationProvider::NextRandomValue() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rand);
}

std::shared_ptr<IRandomizationProvider> SystemRandomizationProvider::Default() {
    return std::make_shared<SystemRandomizationProvider>();
}

} // namespace WeightedRandomization

SpinResult SpinSpinSpin::DoSpinCommon(int spinCount) {
    return Spin(PF_GameData::SpinDatas.Gem, spinCount);
}

SpinResult SpinSpinSpin::DoSpinRare(int spinCount) {
    return Spin(PF_GameData::SpinDatas.Pickup, spinCount);
}

SpinResult SpinSpinSpin::Spin(const std::vector<QV_O_SpinNode>& nodeList, int spinCount,
                              std::shared_ptr<WeightedRandomization::IRandomizationProvider> provider) {
    if (nodeList.empty()) return SpinResult::Failed("the loot-box pool is empty");
    std::vector<QV_O_SpinNode> nodes = nodeList;
    // The doubling has to come before the sum so that the shares still add up to about 1: weights
    // 1, 1, 2 with the first row doubled become 2, 1, 2, and over a sum of 5 the shares are 0.4,
    // 0.2 and 0.4.
    for (QV_O_SpinNode& node : nodes)
        if (node.Id == KelConstants::CAR_LOOTBOX_PICKUP) {
            node.Weight *= 2;
            break;
        }
    float sum = 0;
    for (const QV_O_SpinNode& node : nodes) sum += node.Weight;
    WeightedRandomization::WeightedRandomizer<std::string> picker;
    picker.Provider = std::move(provider);
    try {
        for (const QV_O_SpinNode& node : nodes) {
            // A total of 0 would divide by zero, so each share becomes 0 instead; the picker
            // refuses a share of 0 by throwing, and a single row of weight 0 fails the whole roll
            // the same way.
            const float share = sum == 0 ? 0.0f : node.Weight / sum;
            picker.AddOrUpdateWeight(node.Id, static_cast<double>(share));
        }
        std::vector<std::string> drawn;
        // A count of 0 or less draws nothing and still gives a successful result with an empty
        // list.
        for (int i = 0; i < spinCount; ++i) drawn.push_back(picker.GetNext());
        return SpinResult::Drawn(std::move(drawn));
    } catch (const std::exception& e) {
        return SpinResult::Failed(e.what());
    }
}
