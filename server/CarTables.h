#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "server/CloudScriptRegistry.h"

namespace drift::server::functions {

using Json = nlohmann::ordered_json;

// The title's car tables (title data "CarStats", "CarSpec", "SpinData").
class CarTables {
public:
    explicit CarTables(CloudScriptContext& ctx);
    bool HasCar(const std::string& carId) const;
    // `Rt` of the car's row; 0 without a row.
    int64_t Rarity(const std::string& carId) const;
    // The part-level cap: the rarity's `maxLevel` (1 without a row) + max(0, 2 × star − 2).
    int64_t MaxLevel(const std::string& carId, int64_t star) const;
    // The gold price of a part level; 99999 without a row.
    int64_t UpgradePrice(int64_t level) const;
    // The parts and gold of the enhance row for `star` (by the car's rarity); 16 and 0 without.
    std::pair<int64_t, int64_t> EnhanceCost(const std::string& carId, int64_t star) const;
    // The parts of a loot-box quantity id, none for an unknown id.
    std::optional<int64_t> Quantity(int64_t quantityId) const;

private:
    Json carStats, carSpec, spinData;
};

} // namespace drift::server::functions
