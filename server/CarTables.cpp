#include "server/CarTables.h"

#include <algorithm>

#include "server/FunctionRules.h"

namespace drift::server::functions {

CarTables::CarTables(CloudScriptContext& ctx)
    : carStats(TitleDataValue(ctx, "CarStats")), carSpec(TitleDataValue(ctx, "CarSpec")),
      spinData(TitleDataValue(ctx, "SpinData")) {}

namespace {
const Json* FirstRow(const Json& list, const char* field, const Json& value) {
    if (!list.is_array()) return nullptr;
    for (const auto& row : list)
        if (row.is_object() && row.contains(field) && row[field] == value) return &row;
    return nullptr;
}
const Json& Member(const Json& object, const char* key) {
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

int64_t CarTables::Rarity(const std::string& carId) const {
    return IntOf(FirstRow(carStats, "Id", Json(carId)), "Rt", 0);
}

int64_t CarTables::MaxLevel(const std::string& carId, int64_t star) const {
    int64_t base = IntOf(FirstRow(Member(carSpec, "raritySpecs"), "rariry", Json(Rarity(carId))), "maxLevel", 1);
    return base + std::max<int64_t>(0, 2 * star - 2);
}

int64_t CarTables::UpgradePrice(int64_t level) const {
    return IntOf(FirstRow(Member(carSpec, "upgradeInfo"), "lv", Json(level)), "price", 99999);
}

std::pair<int64_t, int64_t> CarTables::EnhanceCost(const std::string& carId, int64_t star) const {
    if (!HasCar(carId)) return {16, 0};
    int64_t rarity = Rarity(carId);
    const char* table = rarity == 0 ? "enhanceInfo_B" : rarity == 1 ? "enhanceInfo_A" : "enhanceInfo_S";
    const Json* row = FirstRow(Member(carSpec, table), "star", Json(star));
    if (!row) return {16, 0};
    return {IntOf(row, "count", 16), IntOf(row, "price", 0)};
}

std::optional<int64_t> CarTables::Quantity(int64_t quantityId) const {
    // The last row of that id counts, as on the device.
    std::optional<int64_t> found;
    const Json& rows = Member(spinData, "Quantity");
    if (rows.is_array())
        for (const auto& row : rows)
            if (row.is_object() && row.value("id", Json()) == Json(quantityId)) found = IntOf(&row, "value", 0);
    return found;
}

} // namespace drift::server::functions
