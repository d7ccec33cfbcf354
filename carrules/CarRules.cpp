/*
 * Answers questions about one car's caps, prices and parts by scanning the tables passed in, and
 * keeps no state. Part questions combine PartLevel with MaxLevel; star questions pick a table by
 * rarity and then look for the next star's row. A missing car or row gives a fixed fallback that
 * differs between functions, so callers must not treat them alike.
 */
#include "carrules/CarRules.h"

#include <algorithm>

namespace car_rules {

namespace {
// The loops below visit just these parts; a new part type needs an entry here and a case in
// PartLevel, or it reads as level 0.
constexpr QV_CarStats::PartsType kParts[] = {QV_CarStats::PartsType::Speed, QV_CarStats::PartsType::Acceleration,
                                             QV_CarStats::PartsType::Charge, QV_CarStats::PartsType::NitroTank};

// The result points into rows, so it lasts only as long as that vector is unchanged; with
// duplicate stars the first row wins.
const QV_CarEnchanceInfo* EnhanceRow(const std::vector<QV_CarEnchanceInfo>& rows, int star) {
    for (const auto& row : rows)
        if (row.star == star) return &row;
    return nullptr;
}
} // namespace

const QV_CarStats* FindStats(const std::vector<QV_CarStats>& carStats, const std::string& carId) {
    for (const auto& row : carStats)
        if (row.Id == carId) return &row;
    return nullptr;
}

int PartLevel(const QV_O_CarItem& car, QV_CarStats::PartsType part) {
    switch (part) {
    case QV_CarStats::PartsType::Speed: return car.lvSpeed;
    case QV_CarStats::PartsType::Acceleration: return car.lvAccel;
    case QV_CarStats::PartsType::Charge: return car.lvCharge;
    case QV_CarStats::PartsType::NitroTank: return car.lvTank;
    }
    return 0;
}

int MaxLevel(const QV_O_CarItem* car, const Tables& tables) {
    if (!car) return 0;
    const QV_CarStats* row = FindStats(tables.carStats, car->carId);
    int rarity = row ? row->Rt : QV_CarStats{}.Rt;
    // Stars 2 and 3 add 2 and 4 levels; without the max, star 0 would take 2 away.
    return tables.carSpec.GetMaxLevel(rarity) + std::max(0, 2 * car->star - 2);
}

int UpgradePrice(const QV_O_CarItem* car, QV_CarStats::PartsType part, const Tables& tables) {
    if (!car) return kNoPrice;
    int level = PartLevel(*car, part);
    // With a cap of 10, level 9 still gets the price of level 10, while level 10 gets none.
    if (MaxLevel(car, tables) < level + 1) return kNoPrice;
    return tables.carSpec.GetRequrirePrice(level + 1);
}

int MinRequireCount(const QV_O_CarItem* car, const Tables& tables) {
    if (!car) return kNoPrice;
    int least = kNoPrice;
    // No cap check here: a part already at its cap still contributes the figure of its level.
    for (auto part : kParts) least = std::min(least, tables.carSpec.GetRequrireParts(PartLevel(*car, part)));
    return least;
}

bool IsMaxUpgradeLevel(const QV_O_CarItem* car, const Tables& tables) {
    if (!car) return true;
    int cap = MaxLevel(car, tables);
    for (auto part : kParts)
        if (PartLevel(*car, part) < cap) return false;
    return true;
}

int TotalUpgradeRequireCount(const QV_O_CarItem* car, const Tables& tables) {
    // MaxLevel would fall back to rarity 0 for an unknown car, so the missing row must be caught
    // first.
    if (!car || !FindStats(tables.carStats, car->carId)) return kNoPrice;
    int cap = MaxLevel(car, tables);
    // Summed wide and clamped on return, so a large total cannot overflow int.
    long long total = 0;
    for (auto part : kParts)
        for (int level = PartLevel(*car, part); level < cap; ++level) total += tables.carSpec.GetRequrireParts(level);
    return static_cast<int>(std::min<long long>(total, kNoPrice));
}

bool IsMaxStar(const QV_O_CarItem* car) { return car && car->star > kHighestStar - 1; }

int CarRarity(const std::string& carId, const Tables& tables) {
    const QV_CarStats* row = FindStats(tables.carStats, carId);
    return row ? row->Rt : 0;
}

const std::vector<QV_CarEnchanceInfo>& EnhanceTable(int rarity, const QV_O_CarSpecData& carSpec) {
    return rarity == 0 ? carSpec.enhanceInfo_B : rarity == 1 ? carSpec.enhanceInfo_A : carSpec.enhanceInfo_S;
}

namespace {
const QV_CarEnchanceInfo* NextStarRow(const std::string& carId, const QV_O_CarItem* car, const Tables& tables) {
    const QV_CarStats* stats = FindStats(tables.carStats, carId);
    if (!stats) return nullptr;
    // The table follows carId but the star follows car, and the two are not compared; the caller
    // must pass a matching pair.
    return EnhanceRow(EnhanceTable(stats->Rt, tables.carSpec), (car ? car->star : 0) + 1);
}
} // namespace

int EvolutionRequireCount(const std::string& carId, const QV_O_CarItem* car, const Tables& tables) {
    const QV_CarEnchanceInfo* row = NextStarRow(carId, car, tables);
    return row ? row->count : kPartsWithoutEnhanceRow;
}

int EvolutionRequirePrice(const std::string& carId, const QV_O_CarItem* car, const Tables& tables) {
    // Needed because NextStarRow treats null as star 0 and would return the price of star 1.
    if (!car) return 0;
    const QV_CarEnchanceInfo* row = NextStarRow(carId, car, tables);
    return row ? row->price : 0;
}

int TotalEvolutionRequireCount(const QV_O_CarItem* car, const Tables& tables) {
    if (!car) return kNoPrice;
    const QV_CarStats* stats = FindStats(tables.carStats, car->carId);
    if (!stats) return kNoPrice;
    const auto& rows = EnhanceTable(stats->Rt, tables.carSpec);
    int total = 0;
    // At star 3 the loop does not run and the total is 0, not kNoPrice.
    for (int star = car->star + 1; star <= kHighestStar; ++star)
        if (const QV_CarEnchanceInfo* row = EnhanceRow(rows, star)) total += row->count;
    return total;
}

} // namespace car_rules
