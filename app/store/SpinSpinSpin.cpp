#include "app/store/SpinSpinSpin.h"

#include <algorithm>

#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "platform/random/Random.h"

namespace WeightedRandomization {

double EngineRandomizationProvider::NextRandomValue() { return static_cast<double>(drift::Random::Value()); }

std::shared_ptr<IRandomizationProvider> EngineRandomizationProvider::Default() {
    return std::make_shared<EngineRandomizationProvider>();
}

} // namespace WeightedRandomization

std::optional<std::vector<std::string>> SpinSpinSpin::DoSpinCommon(int spinCount) {
    return Spin(PF_GameData::SpinDatas.Gem, spinCount);
}

std::optional<std::vector<std::string>> SpinSpinSpin::DoSpinRare(int spinCount) {
    return Spin(PF_GameData::SpinDatas.Pickup, spinCount);
}

std::optional<std::vector<std::string>> SpinSpinSpin::Spin(const std::vector<QV_O_SpinNode>& nodeList, int spinCount) {
    if (nodeList.empty()) return std::nullopt;
    std::vector<QV_O_SpinNode> nodes = nodeList;
    for (QV_O_SpinNode& node : nodes)
        if (node.Id == KelConstants::CAR_LOOTBOX_PICKUP) {
            node.Weight *= 2;
            break;
        }
    float sum = 0;
    for (const QV_O_SpinNode& node : nodes) sum += node.Weight;
    WeightedRandomization::WeightedRandomizer<std::string> picker;
    try {
        for (const QV_O_SpinNode& node : nodes) {
            const float share = sum == 0 ? 0.0f : node.Weight / sum;
            picker.AddOrUpdateWeight(node.Id, static_cast<double>(share));
        }
        std::vector<std::string> drawn;
        for (int i = 0; i < spinCount; ++i) drawn.push_back(picker.GetNext());
        return drawn;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
