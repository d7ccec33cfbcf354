#pragma once
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

// A timed sale offer of title data "ShopItem".
struct QV_ShopSaleItem {
    std::string productId;         // catalog item offered
    std::string prepurchaseItem;   // product bought before; empty: none
    int condLevel = 0;             // lowest player level of the offer
    int condValidLevel = 0;        // open up to condLevel + condValidLevel
    int condValidHours = 0;
    int priority = 0;
};
DRIFT_RECORD(QV_ShopSaleItem, productId, prepurchaseItem, condLevel, condValidLevel, condValidHours, priority)

// Title data "ShopItem".
struct QV_ShopItem {
    std::vector<QV_ShopSaleItem> saleItems;
};
DRIFT_RECORD(QV_ShopItem, saleItems)
