/*
 * Resets the player's data at three depths and answers two lookups. The daily reset changes parts
 * of the progress record, the logout clear replaces it whole, and the process reset covers fields
 * this class holds itself.
 */
#include "backend/player/PF_PlayerData.h"

#include "platform/reset/ProcessReset.h"

void PF_PlayerData::ResetPlayerDataNewDay() {
    PlayerData.ResetMission();
    PlayerData.ResetShopData();
    PlayerData.ResetStoredData();
    PlayerData.ResetBattlePassData();
}

void PF_PlayerData::ResetPlayerData() {
    // PlayerData is a reference, so this overwrites the data store's own record in place, and
    // pointers or references to that record stay valid.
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
    // Reached when the type matches none of the cases above.
    return 0;
}

int PF_PlayerData::PreviousRecord(const std::string& trackKey) {
    // A plain index would insert a 0 into the live statistics map; with find, a missing record and
    // a stored 0 look the same to the caller.
    auto it = statistics.find(trackKey);
    return it == statistics.end() ? 0 : it->second;
}

void PF_PlayerData::ResetStatics() {
    isOffLineMode = false;
    offLineId.clear();
    IsGM = false;
    userVirtualCurrencyRechargeTimes.clear();
    TagMaster.clear();
    TagPro.clear();
    TagNovice.clear();
    LoginTracker = 0;
    loginTrackerState = LoginTrackerState::None;
}

[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_PlayerData::ResetStatics);
