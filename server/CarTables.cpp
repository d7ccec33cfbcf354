/*
 * Loads three title data values once, at construction, and answers lookups from those copies. The
 * raw JSON serves searches by id, while the typed records feed the shared car rules.
 */
#include "server/CarTables.h"

#include <algorithm>

#include "server/FunctionRules.h"

namespace drift::server::functions {

CarTables::CarTables(CloudScriptContext& ctx)
    : carStats(TitleDataValue(ctx, "CarStats")), carSpec(TitleDataValue(ctx, "CarSpec")),
      spinData(TitleDataValue(ctx, "SpinData")) {
    // A failed conversion leaves the typed table empty but keeps the raw JSON, so HasCar can still
    // find a car that the rules do not see.
    if (auto read = drift::FromJson<std::vector<QV_CarStats>>(carStats)) stats = read.Value();
    if (auto read = drift::FromJson<QV_O_CarSpecData>(carSpec)) spec = read.Value();
}

namespace {
// The result points into the list and is valid only while that list lives unchanged.
const Json* FirstRow(const Json& list, const char* field, const Json& value) {
    if (!list.is_array()) return nullptr;
    for (const auto& row : list)
        if (row.is_object() && row.contains(field) && row[field] == value) return &row;
    return nullptr;
}
const Json& Member(const Json& object, const char* key) {
    // One static null stands for every missing member, so a reference can be returned without
    // dangling.
    static const Json none;
    if (!object.is_object() || !object.contains(key)) return none;
    return object[key];
}
int64_t IntOf(const Json* row, const char* field, int64_t fallback) {
    if (!row || !row->contains(field) || !(*row)[field].is_number()) return fallback;
    return (*row)[field].get<int64_t>();
}
} // namespace

bool CarTables::HasCar(const std::string& carId) const { return FirstRow(carStats, "Id", Json(carId)) != nullptr; }

QV_O_CarItem CarTables::CarOf(const std::string& carId, const Json& stored) {
    QV_O_CarItem car{carId, 0, 0, 0, 0, 0, 0};
    if (drift::ReadJsonInto(stored, car)) car = QV_O_CarItem{carId, 0, 0, 0, 0, 0, 0};
    // The id passed in wins over any id inside the stored entry.
    car.carId = carId;
    return car;
}

int64_t CarTables::MaxLevel(const std::string& carId, int64_t star) const {
    QV_O_CarItem car{carId, static_cast<int>(star), 0, 0, 0, 0, 0};
    return car_rules::MaxLevel(&car, Rules());
}

std::optional<int64_t> CarTables::Quantity(int64_t quantityId) const {
    // The last row of that id counts, as on the device.
    std::optional<int64_t> found;
    const Json& rows = Member(spinData, "Quantity");
    // The loop runs on after a match: rows {id 3, value 10} and {id 3, value 20} give 20. A
    // matching row without a numeric value gives 0, not none.
    if (rows.is_array())
        for (const auto& row : rows)
            if (row.is_object() && row.value("id", Json()) == Json(quantityId)) found = IntOf(&row, "value", 0);
    return found;
}

} // namespace drift::server::functions
