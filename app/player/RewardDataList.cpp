/*
 * Collects rewards in two parallel forms, rows for display and pending grants as currency jobs or
 * car entries. AddCurrency and AddCarQuantityId append to both sides, so what is shown matches
 * what is granted later. Pending car entries also feed the maximum-star check of the next car.
 */
#include "app/player/RewardDataList.h"

#include "app/store/PF_GameData.h"
#include "backend/data/QV_Data.h"

void RewardDataList::Clear() {
    vcJobItemController.Clear();
    carList.clear();
    rewardDataList.clear();
}

void RewardDataList::AddCurrency(const std::string& vcKey, std::int32_t amount) {
    RewardData* row = FindById(vcKey);
    // A new row starts at 0 so the addition below serves both cases: 50 and then 30 of one code
    // give one row of 80.
    if (!row) {
        rewardDataList.push_back(RewardData{vcKey, 0, false, false});
        row = &rewardDataList.back();
    }
    row->amount += amount;
    vcJobItemController.Add(vcKey, amount);
}

// The pointer leads into the vector, so adding another row or clearing the list can invalidate it.
RewardData* RewardDataList::FindById(const std::string& id) {
    for (RewardData& row : rewardDataList)
        if (row.id == id) return &row;
    return nullptr;
}

bool RewardDataList::AddCarQuantityId(const std::string& carId, int quantityId) {
    // Read before this reward is queued, so it covers earlier entries only: two entries worth 10
    // and 20 parts give 30 pending.
    const int pending = FindAllRewardCarParts(carId);
    if (PF_GameData::CheckMaxStar(carId, pending)) {
        const int gems = PF_GameData::GetQuantity(carId);
        // The row keeps the car's id while the job goes to "GM"; carList stays untouched, so the
        // pending parts do not grow.
        rewardDataList.push_back(RewardData{carId, gems, true, true});
        vcJobItemController.Add("GM", gems);
        return true;
    }
    rewardDataList.push_back(RewardData{carId, quantityId, true, false});
    carList.emplace_back(carId, quantityId);
    return false;
}

int RewardDataList::FindAllRewardCarParts(const std::string& carId) const {
    int total = 0;
    for (const QV_Car& car : carList)
        if (car.carId == carId) total += QV_Data::instance().GetLBCount(car.quantityId);
    return total;
}
