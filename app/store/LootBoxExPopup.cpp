/*
 * Turns drawn car ids into loot box entries, giving gems instead of parts for a car that needs no
 * more parts.
 */
#include "app/store/LootBoxExPopup.h"

#include "app/store/EvolutionPopup.h"
#include "app/store/PF_GameData.h"
#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"

void LootBoxExPopup::BuildLootBoxItemList(std::vector<LootBoxItem>& list, const std::vector<std::string>& spineCars) {
    list.clear();
    for (const std::string& carId : spineCars) {
        LootBoxItem item;
        item.rewardItemType = data_ItemType::Type::Car;
        item.carId = carId;
        item.quantityId = QV_Data::instance().GetLBGrant();
        item.displayCount = QV_Data::instance().GetLBCount(item.quantityId);
        item.isNewCar = PF_PlayerData::GetCarItem(carId) == nullptr;
        // The entry is tested before it joins the list, so only earlier draws count. With 40 parts
        // needed, 20 owned and 16 per draw, the first two draws stay parts (20, then 36) and the
        // third, at 52, becomes gems.
        if (CheckMaxLevel(list, carId)) {
            item.rewardItemType = data_ItemType::Type::Gem;
            item.displayCount = PF_GameData::GetQuantity(carId);
        }
        list.push_back(item);
    }
}

bool LootBoxExPopup::CheckMaxLevel(const std::vector<LootBoxItem>& list, const std::string& carId) {
    const QV_O_CarItem* car = PF_PlayerData::GetCarItem(carId);
    // A car not owned yet stays a car entry, however often it is drawn.
    if (!car) return false;
    if (EvolutionPopup::IsMaxStar(carId)) return true;
    long long have = car->partsCount;
    for (const LootBoxItem& item : list)
        if (item.carId == carId) have += item.displayCount;
    return have >= EvolutionPopup::GetTotlaRequireCount(carId);
}

std::optional<std::string> LootBoxExPopup::GetVCKey(const data_LootBoxBundleInfo& info) {
    const data_ItemType* row = data_ItemType::Find(info.itemType);
    if (!row) return std::nullopt;
    return row->vcKey;
}
