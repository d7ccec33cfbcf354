#pragma once
#include <climits>
#include <string>
#include <vector>

#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_O_CarItem.h"
#include "backend/data/QV_O_CarSpecData.h"

// What a car can still take: the cap of its part levels, the gold of its next
// part level, the parts of its next star and in total, and the top star. Pure
// functions over the owned car (null when the player does not own it) and the
// title's "CarStats" rows and "CarSpec" tables, shared by the game and the
// backend service so the two never disagree on a cap or a price.
namespace car_rules {

inline constexpr int kNoPrice = INT_MAX;      // no price / no count: the part or the car is done
inline constexpr int kHighestStar = 3;
inline constexpr int kPartsWithoutEnhanceRow = 16;

struct Tables {
    const std::vector<QV_CarStats>& carStats;
    const QV_O_CarSpecData& carSpec;
};

// The car's "CarStats" row; null without one.
const QV_CarStats* FindStats(const std::vector<QV_CarStats>& carStats, const std::string& carId);
// The car's current level of one part.
int PartLevel(const QV_O_CarItem& car, QV_CarStats::PartsType part);

// Part levels.
// The rarity's maximum (the default row, rarity 0, without a "CarStats" row)
// plus max(0, 2 × star − 2); 0 for a car not owned.
int MaxLevel(const QV_O_CarItem* car, const Tables& tables);
// The next level's gold (`GetRequrirePrice(L + 1)`) while L + 1 stays within the cap, else kNoPrice.
int UpgradePrice(const QV_O_CarItem* car, QV_CarStats::PartsType part, const Tables& tables);
// The smallest parts figure of the four parts at their current levels; kNoPrice when not owned.
int MinRequireCount(const QV_O_CarItem* car, const Tables& tables);
// All four parts at or above the cap; true for a car not owned.
bool IsMaxUpgradeLevel(const QV_O_CarItem* car, const Tables& tables);
// The parts figures from each part's level up to cap − 1, over the four parts;
// kNoPrice when not owned or without a "CarStats" row.
int TotalUpgradeRequireCount(const QV_O_CarItem* car, const Tables& tables);

// Evolution.
// Owned and above star 2.
bool IsMaxStar(const QV_O_CarItem* car);
// `Rt` of the car's "CarStats" row; 0 without one.
int CarRarity(const std::string& carId, const Tables& tables);
// The enhance table of a rarity: 0 B, 1 A, any other S.
const std::vector<QV_CarEnchanceInfo>& EnhanceTable(int rarity, const QV_O_CarSpecData& carSpec);
// Parts and gold of the next star's enhance row (star 0 for a car not owned: the creation row):
// 16 parts without a "CarStats" row or an enhance row; the gold is 0 then and for a car not owned.
int EvolutionRequireCount(const std::string& carId, const QV_O_CarItem* car, const Tables& tables);
int EvolutionRequirePrice(const std::string& carId, const QV_O_CarItem* car, const Tables& tables);
// Parts of every star from star + 1 up to 3 (a missing row adds 0); kNoPrice when not owned or
// without a "CarStats" row.
int TotalEvolutionRequireCount(const QV_O_CarItem* car, const Tables& tables);

} // namespace car_rules
