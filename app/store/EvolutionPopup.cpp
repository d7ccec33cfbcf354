#include "app/store/EvolutionPopup.h"

#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"
#include "carrules/CarRules.h"

namespace {
car_rules::Tables Tables() {
    const QV_Data& store = QV_Data::instance();
    return {store.carStatsList, store.carSpecs};
}
} // namespace

bool EvolutionPopup::IsMaxStar(const std::string& carId) {
    return car_rules::IsMaxStar(PF_PlayerData::GetCarItem(carId));
}

int EvolutionPopup::GetCarRarity(const std::string& carId) { return car_rules::CarRarity(carId, Tables()); }

int EvolutionPopup::GetRequireCount(const std::string& carId) {
    return car_rules::EvolutionRequireCount(carId, PF_PlayerData::GetCarItem(carId), Tables());
}

int EvolutionPopup::GetRequirePrice(const std::string& carId) {
    return car_rules::EvolutionRequirePrice(carId, PF_PlayerData::GetCarItem(carId), Tables());
}

int EvolutionPopup::GetTotlaRequireCount(const std::string& carId) {
    return car_rules::TotalEvolutionRequireCount(PF_PlayerData::GetCarItem(carId), Tables());
}
