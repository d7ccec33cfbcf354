#include "backend/data/QV_O_CarSpecData.h"

int QV_O_CarSpecData::GetMaxLevel(int rarity) const {
    for (const QV_CarRarity& row : raritySpecs)
        if (row.rariry == rarity) return row.maxLevel;
    return 1;
}
