#pragma once
#include <string>
#include <vector>

#include "backend/data/QV_Garage.h"
#include "platform/json/JsonRecord.h"

// One reward row as a reward dialog shows it.
struct RewardData {
    std::string id;              // currency code or car id
    int amount = 0;              // currency amount; a car row's quantity id (or gems when isMaxLevelCar)
    bool isCar = false;
    bool isMaxLevelCar = false;
};
DRIFT_RECORD(RewardData, id, amount, isCar, isMaxLevelCar)

// One pending grant: a currency code (in the report-only lists also a car id) and its amount.
struct QV_VCJobItem {
    std::string vcKey;
    int amount = 0;
    QV_VCJobItem() = default;
    QV_VCJobItem(std::string key, int value) : vcKey(std::move(key)), amount(value) {}
};
DRIFT_RECORD(QV_VCJobItem, vcKey, amount)

// The pending grants merged by key, in the order the keys were first added.
struct QV_VCJobItemController {
    std::vector<QV_VCJobItem> jobList;

    void Clear() { jobList.clear(); }
    void Add(const std::string& id, int amount) {
        QV_VCJobItem* job = FindById(id);
        if (!job) job = &jobList.emplace_back(id, 0);
        job->amount += amount;
    }
    QV_VCJobItem* FindById(const std::string& vcKey) {
        for (auto& job : jobList)
            if (job.vcKey == vcKey) return &job;
        return nullptr;
    }
    int Count() const { return static_cast<int>(jobList.size()); }
};
DRIFT_RECORD(QV_VCJobItemController, jobList)

// The reward accumulator: display rows, pending currency grants merged by code, car-part grants.
struct RewardDataList {
    std::vector<QV_Car> carList;
    QV_VCJobItemController vcJobItemController;
    std::vector<RewardData> rewardDataList;

    void Clear() {
        vcJobItemController.Clear();
        carList.clear();
        rewardDataList.clear();
    }
    void ClearRewarDataList() { rewardDataList.clear(); }
    RewardData* FindById(const std::string& id) {
        for (auto& row : rewardDataList)
            if (row.id == id) return &row;
        return nullptr;
    }
    void AddCurrency(const std::string& vcKey, int amount) {
        RewardData* row = FindById(vcKey);
        if (!row) row = &rewardDataList.emplace_back(RewardData{vcKey, 0, false, false});
        row->amount += amount;
        vcJobItemController.Add(vcKey, amount);
    }
    // Report-only lists: a pending entry under the car id with the parts count.
    void AddCarAmount(const std::string& carId, int amount) { vcJobItemController.Add(carId, amount); }
    // A car-part grant: a display row and a car entry. (The maximum-star conversion to gems
    // belongs to the grant chain's owner.)
    bool AddCarQuantityId(const std::string& carId, int quantityId) {
        rewardDataList.push_back(RewardData{carId, quantityId, true, false});
        carList.emplace_back(carId, quantityId);
        return false;
    }
    void AddRange(const std::vector<RewardData>& rewards) {
        rewardDataList.insert(rewardDataList.end(), rewards.begin(), rewards.end());
    }
    int Count() const { return static_cast<int>(rewardDataList.size()); }
    bool CheckRewardList() const { return !carList.empty() || !vcJobItemController.jobList.empty(); }
    std::vector<QV_Car>& GetRewardCarList() { return carList; }
    std::vector<QV_VCJobItem>& GetRewardVcList() { return vcJobItemController.jobList; }
};
DRIFT_RECORD(RewardDataList, carList, vcJobItemController, rewardDataList)
