/*
 * Keeps the single data store and works out race gold, drift gold and loot-box quantities from its
 * loaded records. Both gold methods first ask the same check, so guest mode and Rally races are
 * ruled out in one place.
 */
#include "backend/data/QV_Data.h"

#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/random/Random.h"
#include "platform/reset/ProcessReset.h"

QV_Data& QV_Data::instance() {
    static QV_Data store;
    return store;
}

namespace {
bool NoRaceGold() { return PF_PlayerData::isOffLineMode || PF_GamePlay::RaceType == UB_RACE_TYPE::Rally; }
} // namespace

int QV_Data::GetRewardRaceGold(bool isWin) const {
    if (NoRaceGold()) return 0;
    return isWin ? gameContents.RaceResultVictoryReward : gameContents.RaceResultDefeatReward;
}

float QV_Data::GetDriftGold(float driftDistance) const {
    if (NoRaceGold()) return 0;
    return gameContents.DriftToGold * driftDistance;
}

int QV_Data::GetLBCount(int quantityId) const {
    int count = 5;
    // No early exit, so a later row wins: rows (id 1, value 10) and (id 1, value 20) give 20 for
    // id 1.
    for (const auto& row : spinDatas.Quantity)
        if (row.id == quantityId) count = row.value;
    return count;
}

int QV_Data::GetLBQuantityId(int partsCount) const {
    int id = 0;
    for (const auto& row : spinDatas.Quantity)
        if (row.value == partsCount) id = row.id;
    return id;
}

int QV_Data::GetLBGrant() const { return drift::Random::Range(0, gameContents.LBIndex); }

// Overwrites the store in place, so references from `instance()` stay valid.
void QV_Data::ResetStatics() { instance() = QV_Data{}; }

namespace {
[[maybe_unused]] const bool registered = drift::ProcessReset::Add(drift::ResetOrder::Services, &QV_Data::ResetStatics);
} // namespace
