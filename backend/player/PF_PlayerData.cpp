#include "backend/player/PF_PlayerData.h"

#include "platform/reset/ProcessReset.h"

const QV_O_CarItem* PF_PlayerData::GetCarItem(const std::string& carId) {
    for (const auto& car : carList)
        if (car.carId == carId) return &car;
    return nullptr;
}

void PF_PlayerData::ResetPlayerData() {
    PlayerData = QV_PlayerData{};
    StoredGarage.Clear();
    MailBox.Clear();
}

int PF_PlayerData::GetCarLevel(const std::string& carId, QV_CarStats::PartsType type) {
    const QV_O_CarItem* car = GetCarItem(carId);
    if (!car) return 0;
    switch (type) {
    case QV_CarStats::PartsType::Speed: return car->lvSpeed;
    case QV_CarStats::PartsType::Acceleration: return car->lvAccel;
    case QV_CarStats::PartsType::Charge: return car->lvCharge;
    case QV_CarStats::PartsType::NitroTank: return car->lvTank;
    }
    return 0;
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
    StoredGarage = QV_Garage{};
    MailBox = QV_MailBox{};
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
