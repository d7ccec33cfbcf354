#include "backend/player/PF_PlayerData.h"

#include "platform/reset/ProcessReset.h"

const QV_O_CarItem* PF_PlayerData::GetCarItem(const std::string& carId) {
    for (const auto& car : carList)
        if (car.carId == carId) return &car;
    return nullptr;
}

int PF_PlayerData::PreviousRecord(const std::string& trackKey) {
    auto it = statistics.find(trackKey);
    return it == statistics.end() ? 0 : it->second;
}

void PF_PlayerData::ResetStatics() {
    PlayerData = QV_PlayerData{};
    PlayerCarId.clear();
    DisplayName.clear();
    Nationflag.clear();
    PlayerId.clear();
    IsNewlyCreated = false;
    AccountInfo = drift::UserAccountInfo{};
    isOffLineMode = false;
    RaceCount = 0;
    carList.clear();
    statistics.clear();
    VirtualCurrency.clear();
    PlayerInventory.clear();
    userVirtualCurrencyRechargeTimes.clear();
    TagMaster.clear();
    TagPro.clear();
    TagNovice.clear();
    LoginTracker = 0;
    loginTrackerState = LoginTrackerState::None;
}

[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_PlayerData::ResetStatics);
