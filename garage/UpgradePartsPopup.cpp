#include "garage/UpgradePartsPopup.h"

#include <algorithm>
#include <climits>

#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"

int UpgradePartsPopup::MinRequireCount(const std::string& carId) {
    const QV_O_CarItem* car = PF_PlayerData::GetCarItem(carId);
    if (!car) return INT_MAX;
    const QV_O_CarSpecData& spec = QV_Data::instance().carSpecs;
    return std::min({spec.GetRequrireParts(car->lvSpeed), spec.GetRequrireParts(car->lvAccel),
                     spec.GetRequrireParts(car->lvCharge), spec.GetRequrireParts(car->lvTank)});
}
