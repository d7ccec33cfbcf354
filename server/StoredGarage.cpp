/*
 * Loads the caller's garage once, lets callers edit it in memory through the returned pointers and
 * references, and stores it whole when Save is called; unsaved edits are lost.
 */
#include "server/StoredGarage.h"

#include "server/FunctionRules.h"

namespace drift::server::functions {

StoredGarage::StoredGarage(CloudScriptContext& ctx) : ctx(ctx) {
    auto stored = ReadOnlyValue(ctx, "Garage");
    if (stored && stored->is_object() && stored->contains("carList") && (*stored)["carList"].is_array())
        garage = *stored;
    else
        garage = Json{{"carList", Json::array()}};
}

Json* StoredGarage::Find(const std::string& carId) {
    if (carId.empty()) return nullptr;
    for (auto& car : garage["carList"])
        if (car.is_object() && car.value("carId", "") == carId) return &car;
    return nullptr;
}

Json& StoredGarage::FindOrAdd(const std::string& carId) {
    if (Json* car = Find(carId)) return *car;
    // Adding can reallocate the array, so pointers and references from earlier calls must not be
    // used after a new car is pushed.
    garage["carList"].push_back(Json{{"carId", carId}, {"star", 0}, {"lvSpeed", 0}, {"lvAccel", 0},
                                     {"lvCharge", 0}, {"lvTank", 0}, {"partsCount", 0}});
    return garage["carList"].back();
}

void StoredGarage::Save() { WriteReadOnly(ctx, "Garage", garage); }

} // namespace drift::server::functions
