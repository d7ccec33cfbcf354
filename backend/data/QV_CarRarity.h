#pragma once
#include "platform/json/JsonRecord.h"

// A row of the car data's rarity table: the highest part level of a car of that
// tier before its evolution stars add to it. `rariry` is the stored key, spelled so.
struct QV_CarRarity {
    enum class Rarity { Common = 0, Rrare = 1, Epic = 2, Legendary = 3 };

    int rariry = 0;
    int maxLevel = 0;
};
DRIFT_RECORD(QV_CarRarity, rariry, maxLevel)
