#pragma once
#include <string>
#include <vector>

#include "backend/data/data_GameData.h"

// The paid loot-box screen's shared record and item building: one drawn loot-box item, as the
// reward dialogs and the loot-box result dialog show it, and the one step that turns drawn car
// ids into items, which the paid screen, the free box and the level-up box share (each keeps
// its own list). (The screen itself joins this class.)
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

    // Clears `list` and fills it with one item per drawn car id, in draw order: parts by a
    // quantity index drawn anew for every item (`QV_Data::GetLBGrant`, shown as
    // `GetLBCount`), or the car's "GM" catalog price in gems when `CheckMaxLevel` says the car
    // needs no more parts.
    static void BuildLootBoxItemList(std::vector<LootBoxItem>& list, const std::vector<std::string>& spineCars);
    // True when the next item of this car must be gems: the player owns it and it has the
    // highest star, or its parts plus the parts of the items already in `list` reach what
    // every star up to the highest still needs. A car not owned never turns into gems.
    static bool CheckMaxLevel(const std::vector<LootBoxItem>& list, const std::string& carId);
};
