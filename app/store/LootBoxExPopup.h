#pragma once
#include <string>

#include "backend/data/data_GameData.h"

// The paid loot-box screen's shared record: one drawn loot-box item, as the reward dialogs and
// the loot-box result dialog show it. (The screen itself joins this class.)
class LootBoxExPopup {
public:
    struct LootBoxItem {
        std::string carId;
        // Car: parts of the car; Gem: gems instead, the car needing no more parts.
        data_ItemType::Type rewardItemType = data_ItemType::Type::Car;
        int quantityId = 0;
        // Parts for a Car item, gems for a Gem item.
        int displayCount = 0;
        bool isNewCar = false;
    };
};
