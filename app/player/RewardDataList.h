#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backend/data/QV_Garage.h"
#include "backend/data/QV_VCJobItem.h"

// One row of a reward as a dialog shows it: a currency code and amount, or a car with the
// quantity id of its parts grant (or, when the car was already at its maximum, its gem amount).
struct RewardData {
    std::string id;
    std::int32_t amount = 0;
    bool isCar = false;
    bool isMaxLevelCar = false;
};

// The reward accumulator: display rows, pending currency grants merged by code, and car-part
// grants (one entry per car reward, never merged). A car already at its maximum star turns into
// gems (its catalog gem price) when it is added. Granted by PF_CloudScript::AddReward; a list
// handed to the reward dialog is the one the dialog shows and grants.
class RewardDataList {
public:
    std::vector<QV_Car> carList;
    QV_VCJobItemController vcJobItemController;
    std::vector<RewardData> rewardDataList;

    void Clear();
    // Display rows only; the pending grants stay.
    void ClearRewarDataList() { rewardDataList.clear(); }
    // The first row of that id grows by `amount` (a new row when none), and so does its job.
    void AddCurrency(const std::string& vcKey, std::int32_t amount);
    RewardData* FindById(const std::string& id);
    // Only the job of `carId` grows (report-only lists of the visit logs).
    void AddCarAmount(const std::string& carId, std::int32_t amount) { vcJobItemController.Add(carId, amount); }
    // A car reward: gems (a "GM" row and job) when the car is at its maximum counting the parts
    // already pending in this list; otherwise a car row and a car entry. True when it became gems.
    bool AddCarQuantityId(const std::string& carId, int quantityId);
    // Parts pending in this list for the car.
    int FindAllRewardCarParts(const std::string& carId) const;
    void AddRange(const std::vector<RewardData>& rewards) {
        rewardDataList.insert(rewardDataList.end(), rewards.begin(), rewards.end());
    }
    int Count() const { return static_cast<int>(rewardDataList.size()); }
    bool CheckRewardList() const { return !carList.empty() || vcJobItemController.Count() > 0; }
    std::vector<QV_Car>& GetRewardCarList() { return carList; }
    std::vector<QV_VCJobItem>& GetRewardVcList() { return vcJobItemController.jobList; }
};
