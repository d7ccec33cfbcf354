#include "app/store/EvolutionPopup.h"

#include <climits>

#include "app/util/KelConstants.h"
#include "backend/player/PF_PlayerData.h"

bool EvolutionPopup::IsMaxStar(const std::string& carId) {
    const QV_O_CarItem* car = PF_PlayerData::GetCarItem(carId);
    return car && car->star > 2;
}

int EvolutionPopup::GetTotlaRequireCount(const std::string& carId) {
    const QV_O_CarItem* car = PF_PlayerData::GetCarItem(carId);
    if (!car) return INT_MAX;
    const QV_CarStats* stats = nullptr;
    for (const auto& row : QV_Data::instance().carStatsList)
        if (row.Id == carId) {
            stats = &row;
            break;
        }
    if (!stats) return INT_MAX;
    const QV_O_CarSpecData& spec = QV_Data::instance().carSpecs;
    const auto& rows = stats->Rt == 0 ? spec.enhanceInfo_B : stats->Rt == 1 ? spec.enhanceInfo_A : spec.enhanceInfo_S;
    int total = 0;
    for (const auto& row : rows)
        if (row.star > car->star && row.star <= KelConstants::MAX_EVOLUTION_LEVEL) total += row.count;
    return total;
}
