#pragma once
#include "platform/json/JsonRecord.h"

// A row of an evolution table of the car data: the star reached, the car parts
// it consumes and its gold price. (The type's name is the game's spelling.)
struct QV_CarEnchanceInfo {
    int star = 0;
    int count = 0;
    int price = 0;
};
DRIFT_RECORD(QV_CarEnchanceInfo, star, count, price)

// A row of the part-upgrade table: the level upgraded from, the parts needed and the gold price.
struct QV_CarUpgradeInfo {
    int lv = 0;
    int count = 0;
    int price = 0;
};
DRIFT_RECORD(QV_CarUpgradeInfo, lv, count, price)
