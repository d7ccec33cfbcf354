#pragma once
#include <map>
#include <string>
#include <vector>

#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_Garage.h"
#include "backend/data/QV_PlayerData.h"
#include "app/player/RewardDataList.h"
#include "platform/json/JsonRecord.h"

// The four visit logs: what happened while a screen was open, reported as one audit event
// when it closes. They only record (the screens make the grants and charges) and their
// accumulators are never granted. Init starts a visit from scratch; nothing clears itself
// after sending.

// The garage: part upgrades, evolutions and gold spent during one garage visit.
class PF_GarageManager {
public:
    struct JobInfo {
        struct CarUpgrade {
            int speed = 0;
            int accel = 0;
            int charge = 0;
            int tank = 0;
        };
        QV_Garage prevGarage;
        std::map<std::string, CarUpgrade> upgradeCount;
        std::map<std::string, int> evolutionParts;
        int spendGold = 0;

        void Init();
        void UpdateUpgradeCar(const std::string& carId, QV_CarStats::PartsType partsType);
        static void UpgreadeCar(CarUpgrade& upgrade, QV_CarStats::PartsType partsType);
        void UpdateEvolutionCar(const std::string& carId, int requireParts) { evolutionParts[carId] += requireParts; }
        void SpendGold(int price) { spendGold += price; }
        bool CheckUpdateData() const { return !upgradeCount.empty() || !evolutionParts.empty() || spendGold > 0; }
    };

    void Init() { _jobInfo.Init(); }
    void UpdateUpgradeCar(const std::string& carId, QV_CarStats::PartsType partsType, int price);
    void UpdateEvolutionCar(const std::string& carId, int requireParts, int price);
    // Change_Garage when something was upgraded, evolved or paid (the garage calls it only online).
    void UpdateData();
    JobInfo& jobInfo() { return _jobInfo; }

private:
    JobInfo _jobInfo;
};

// The loot-box dialog: purchases and wins of one visit.
class PF_LootBoxManager {
public:
    struct JobInfo {
        RewardDataList rewardDataList;
        QV_Garage prevGarage;
        std::map<std::string, int> spendMoney;
        void Reset();
        void SpendMoney(const std::string& vcKey, int amount) { spendMoney[vcKey] += amount; }
    };

    void Init() { Reset(); }
    void Reset();
    void AddReward(const std::string& vcKey, int amount);
    // The parts count of the quantity id (QV_Data::GetLBCount) under the car id.
    void AddCarAmount(const std::string& carId, int quantityId);
    void SpendMoney(const std::string& vcKey, int amount) { _jobInfo.SpendMoney(vcKey, amount); }
    // Result_LootBox when something was won.
    void UpdateData();
    JobInfo& jobInfo() { return _jobInfo; }
    bool needUpdate = false;

private:
    JobInfo _jobInfo;
};

// The shop and its sale dialog: purchases, receipts and spending of one visit.
class PF_ShopManager {
public:
    struct JobInfo {
        QV_ShopData prevShopData;
        std::vector<std::string> purchaseIdLists;
        RewardDataList rewardDataList;
        std::map<std::string, int> spendMoney;
        void Reset();
    };

    void Init() { Reset(); }
    void Reset();
    // The shop screens pass the number of parts: recorded unchanged.
    void AddCarAmount(const std::string& carId, int quantityId);
    void AddReward(const std::string& vcKey, int amount);
    void AddPurchaseId(const std::string& id) { _jobInfo.purchaseIdLists.push_back(id); }
    // A store purchase with an in-game currency (after it succeeded).
    void AddSpendMoney(const std::string& vcKey, int amount) { _jobInfo.spendMoney[vcKey] += amount; }
    // Change_Shop when a currency or car-parts receipt was logged.
    void UpdateData();
    JobInfo& jobInfo() { return _jobInfo; }
    bool needUpdate = false;

private:
    JobInfo _jobInfo;
};

// The lobby event dialog: attendance rewards of one visit.
class PF_AttendManager {
public:
    struct JobInfo {
        QV_AttendationData prevAttendManager;
        RewardDataList rewardDataList;
        void Reset();
    };

    void Init() { Reset(); }
    void Reset();
    void AddReward(const std::string& vcKey, int amount);
    void AddCarAmount(const std::string& carId, int amount);
    // Change_Attend when a reward was taken.
    void UpdateData();
    JobInfo& jobInfo() { return _jobInfo; }
    bool needUpdate = false;

private:
    JobInfo _jobInfo;
};

DRIFT_RECORD(PF_GarageManager::JobInfo::CarUpgrade, speed, accel, charge, tank)
DRIFT_RECORD(PF_GarageManager::JobInfo, prevGarage, upgradeCount, evolutionParts, spendGold)
