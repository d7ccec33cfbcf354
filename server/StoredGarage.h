#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "server/CloudScriptRegistry.h"

namespace drift::server::functions {

using Json = nlohmann::ordered_json;

// The caller's stored garage (read-only "Garage", {"carList": [...]}).
class StoredGarage {
public:
    explicit StoredGarage(CloudScriptContext& ctx);
    // The car with that id, or null.
    Json* Find(const std::string& carId);
    // The car, entered at star 0 without parts when the garage does not hold it.
    Json& FindOrAdd(const std::string& carId);
    void Save();
    const Json& Record() const { return garage; }

private:
    CloudScriptContext& ctx;
    Json garage;
};

} // namespace drift::server::functions
