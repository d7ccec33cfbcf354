/*
 * Gathers what happens in a garage, loot box, shop or attendance visit and hands it to the event
 * object as one record. A visit starts by resetting the job record, which also snapshots the
 * player's state; the Update and Add calls then fill it, and UpdateData reports it if there is
 * something to report. The code here neither saves nor grants. UpdateData does not clear the
 * record, so a reset has to come before the next visit or the old entries are reported again.
 */
#include "app/economy/PF_VisitLogs.h"

#include "app/controller/GameController.h"
#include "app/economy/XJ_Events.h"
#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"

namespace {
XJ_Events& Events() { return GameController::Instance()->bkEvents(); }
} // namespace

void PF_GarageManager::JobInfo::Init() {
    // Taken at the start of the visit, so it has to run before the first upgrade changes the
    // garage.
    prevGarage = PF_PlayerData::Garage.To_QV_Garage();
    upgradeCount.clear();
    evolutionParts.clear();
    spendGold = 0;
}

void PF_GarageManager::JobInfo::UpgreadeCar(CarUpgrade& upgrade, QV_CarStats::PartsType partsType) {
    // There is no default branch: a part type outside these four is not counted.
    switch (partsType) {
    case QV_CarStats::PartsType::Speed: ++upgrade.speed; break;
    case QV_CarStats::PartsType::Acceleration: ++upgrade.accel; break;
    case QV_CarStats::PartsType::Charge: ++upgrade.charge; break;
    case QV_CarStats::PartsType::NitroTank: ++upgrade.tank; break;
    }
}

void PF_GarageManager::JobInfo::UpdateUpgradeCar(const std::string& carId, QV_CarStats::PartsType partsType) {
    // The index operator creates the car's entry on its first upgrade. Two Speed upgrades and one
    // Charge upgrade of a car raise its speed by 2 and its charge by 1.
    UpgreadeCar(upgradeCount[carId], partsType);
}

void PF_GarageManager::UpdateUpgradeCar(const std::string& carId, QV_CarStats::PartsType partsType, int price) {
    _jobInfo.UpdateUpgradeCar(carId, partsType);
    _jobInfo.SpendGold(price);
}

void PF_GarageManager::UpdateEvolutionCar(const std::string& carId, int requireParts, int price) {
    _jobInfo.UpdateEvolutionCar(carId, requireParts);
    _jobInfo.SpendGold(price);
}

void PF_GarageManager::UpdateData() {
    // The garage has no needUpdate flag here; the job record itself tells whether there is
    // anything to report.
    if (_jobInfo.CheckUpdateData()) Events().ChangeGarage(_jobInfo);
}

void PF_LootBoxManager::JobInfo::Reset() {
    rewardDataList.Clear();
    prevGarage = PF_PlayerData::Garage.To_QV_Garage();
    spendMoney.clear();
}

void PF_LootBoxManager::Reset() {
    needUpdate = false;
    _jobInfo.Reset();
}

void PF_LootBoxManager::AddReward(const std::string& vcKey, int amount) {
    needUpdate = true;
    _jobInfo.rewardDataList.AddCurrency(vcKey, amount);
}

void PF_LootBoxManager::AddCarAmount(const std::string& carId, int quantityId) {
    needUpdate = true;
    // The quantity id is turned into a count before it is booked.
    _jobInfo.rewardDataList.AddCarAmount(carId, QV_Data::instance().GetLBCount(quantityId));
}

void PF_LootBoxManager::UpdateData() {
    if (needUpdate) Events().ResultRootBoxLog(_jobInfo);
}

void PF_ShopManager::JobInfo::Reset() {
    // The state before any purchase, so the reset has to come before the shop changes the record.
    prevShopData = PF_PlayerData::PlayerData.shopData;
    purchaseIdLists.clear();
    rewardDataList.Clear();
    spendMoney.clear();
}

void PF_ShopManager::Reset() {
    _jobInfo.Reset();
    needUpdate = false;
}

// The number is booked as it comes, without the GetLBCount lookup that the loot box makes.
void PF_ShopManager::AddCarAmount(const std::string& carId, int quantityId) {
    needUpdate = true;
    _jobInfo.rewardDataList.AddCarAmount(carId, quantityId);
}

void PF_ShopManager::AddReward(const std::string& vcKey, int amount) {
    needUpdate = true;
    _jobInfo.rewardDataList.AddCurrency(vcKey, amount);
}

void PF_ShopManager::UpdateData() {
    if (needUpdate) Events().ChangeShop(_jobInfo);
}

void PF_AttendManager::JobInfo::Reset() {
    prevAttendManager = PF_PlayerData::PlayerData.attendationData;
    rewardDataList.Clear();
}

void PF_AttendManager::Reset() {
    _jobInfo.Reset();
    needUpdate = false;
}

void PF_AttendManager::AddReward(const std::string& vcKey, int amount) {
    // Set on every call, even for an amount of 0, so the call alone is enough for UpdateData to
    // report.
    needUpdate = true;
    _jobInfo.rewardDataList.AddCurrency(vcKey, amount);
}

void PF_AttendManager::AddCarAmount(const std::string& carId, int amount) {
    needUpdate = true;
    _jobInfo.rewardDataList.AddCarAmount(carId, amount);
}

void PF_AttendManager::UpdateData() {
    if (needUpdate) Events().ChangeAttned(_jobInfo);
}
