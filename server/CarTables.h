#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "carrules/CarRules.h"
#include "server/CloudScriptRegistry.h"

namespace drift::server::functions {

using Json = nlohmann::ordered_json;

// The title's car tables (title data "CarStats", "CarSpec", "SpinData").
class CarTables {
public:
    explicit CarTables(CloudScriptContext& ctx);
    bool HasCar(const std::string& carId) const;
    // The tables as the game reads them, for the shared upgrade and evolution rules (a table
    // the records cannot read counts as empty, so every rule takes its fallback).
    car_rules::Tables Rules() const { return {stats, spec}; }
    // A stored garage entry as the rules read it; a missing field is 0.
    static QV_O_CarItem CarOf(const std::string& carId, const Json& stored);
    // The part-level cap of the car at that star.
    int64_t MaxLevel(const std::string& carId, int64_t star) const;
    // The parts of a loot-box quantity id, none for an unknown id.
    std::optional<int64_t> Quantity(int64_t quantityId) const;

private:
    Json carStats, carSpec, spinData;
    std::vector<QV_CarStats> stats;
    QV_O_CarSpecData spec;
};

} // namespace drift::server::functions
