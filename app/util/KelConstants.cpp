#include "app/util/KelConstants.h"

#include <algorithm>
#include <cmath>

int KelConstants::GetLeaderBoardValue(float seconds) {
    // Float product on purpose: 0.00025 s is 2.5 units here (2.50000012 in double).
    float units = std::nearbyint(seconds * 10000.0f);
    // A time no race can take (or not a number) saturates instead of overflowing.
    if (!(units > -1.0e9f)) units = -1.0e9f;
    if (units > 1.0e9f) units = 1.0e9f;
    return 1200000 - static_cast<int>(units);
}

float KelConstants::GetRecordTime(int record) {
    // Products in single precision, as the game computes it: the hundredths are
    // rounded half to even, then scaled back with a multiply (not a divide).
    float hundredths = static_cast<float>(1200000 - record) * 0.0001f * 100.0f;
    return std::nearbyint(hundredths) * 0.01f;
}

int KelConstants::MaxLevel(const std::string& carId, const std::vector<QV_O_CarItem>& garage,
                           const std::vector<QV_CarStats>& carStatsList, const QV_O_CarSpecData& carSpecs) {
    auto owned = std::find_if(garage.begin(), garage.end(), [&](const QV_O_CarItem& c) { return c.carId == carId; });
    if (owned == garage.end()) return 0;
    QV_CarStats stats;
    auto row = std::find_if(carStatsList.begin(), carStatsList.end(), [&](const QV_CarStats& s) { return s.Id == carId; });
    if (row != carStatsList.end()) stats = *row;
    return carSpecs.GetMaxLevel(stats.Rt) + std::max(0, 2 * owned->star - 2);
}

std::string KelConstants::GetCarName(const std::string& carId, const std::map<std::string, std::string>& carIdToName) {
    auto it = carId.empty() ? carIdToName.end() : carIdToName.find(carId);
    if (it == carIdToName.end()) it = carIdToName.find(DEFAULT_CAR_ID);
    return it == carIdToName.end() ? std::string() : it->second;
}
