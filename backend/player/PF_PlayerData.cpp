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

bool PF_PlayerData::CheckLoginTracker() { return loginTrackerState == LoginTrackerState::Valid; }

void PF_PlayerData::UpdateLoginTracker(bool /*showMessage*/, const std::function<void()>& callback) {
    if (PlayerData.tutorial < 1000 || loginTrackerState == LoginTrackerState::Valid) {
        if (callback) callback();
    }
}

void PF_PlayerData::ResetStatics() {
    PlayerData = QV_PlayerData{};
    PlayerCarId.clear();
    DisplayName.clear();
    PlayerId.clear();
    AccountInfo = AccountInfoData{};
    isOffLineMode = false;
    RaceCount = 0;
    carList.clear();
    statistics.clear();
    loginTrackerState = LoginTrackerState::Valid;
}

[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_PlayerData::ResetStatics);
