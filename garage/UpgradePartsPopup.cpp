#include "garage/UpgradePartsPopup.h"

#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"
#include "carrules/CarRules.h"

namespace {
car_rules::Tables Tables() {
    const QV_Data& store = QV_Data::instance();
    return {store.carStatsList, store.carSpecs};
}
} // namespace

int UpgradePartsPopup::GetUpgradePrice(const std::string& carId, QV_CarStats::PartsType partsType) {
    return car_rules::UpgradePrice(PF_PlayerData::GetCarItem(carId), partsType, Tables());
}

int UpgradePartsPopup::MinRequireCount(const std::string& carId) {
    return car_rules::MinRequireCount(PF_PlayerData::GetCarItem(carId), Tables());
}

bool UpgradePartsPopup::IsMaxUpgradeLevel(const std::string& carId) {
    return car_rules::IsMaxUpgradeLevel(PF_PlayerData::GetCarItem(carId), Tables());
}

int UpgradePartsPopup::GetTotlaRequireCount(const std::string& carId) {
    return car_rules::TotalUpgradeRequireCount(PF_PlayerData::GetCarItem(carId), Tables());
}
