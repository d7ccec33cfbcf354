#pragma once
#include <string>

#include "backend/data/SharedEnums.h"
#include "platform/json/JsonRecord.h"

// A drift-shop product built from a catalog bundle of "Garage" and its custom data.
struct QV_DriftShopItem {
    // The bundle's custom data as stored in the catalog.
    struct CustomData {
        std::string category;   // a ProductCategory name
        std::string position;   // an integer as text
        std::string icon;
        std::string dc;         // discount percent as text; "0" = none
        int amount = 0;
    };

    GameEnums::ProductCategory category = GameEnums::ProductCategory::Hotdeal;
    int position = 0;
    std::string icon;
    std::string productId;      // the catalog item id
    std::string dc;
    int amount = 0;
};
DRIFT_RECORD(QV_DriftShopItem::CustomData, category, position, icon, dc, amount)
