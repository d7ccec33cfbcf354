/*
 * Checks shipped content against what the game reads from it, with no player and no sign-in. The
 * first test looks at the shape of the table: pass rungs, attendance rows and tier-up months. The
 * second takes the reward amounts from the same table and holds them against the per-call limits
 * in the title's currency file. Each test loads its own table, so they share no state and can run
 * in either order.
 */
#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/data/data_GameData.h"
#include "backend/tools/ShippedDataTable.h"

using Item = data_ItemType::Type;
using Attend = data_AttendationInfo::Type;

// What the tier, pass and attendance screens rely on in the shipped table and the service's
// currency rules.
TEST(ProgressionContentTest, PassRungsAttendanceRowsAndTierUpMonthsAreWhatTheScreensRead) {
    const data_GameData d = ShippedDataTable();
    // A rung's index is its rank by the points it needs, from 0 (the badge reads claim bits by
    // rank, the dialog by index).
    for (const auto* lists : {&d.battlePassLeagueInfoList, &d.battlePassWinInfoList}) {
        ASSERT_EQ(lists->size(), 3u);
        for (size_t m = 0; m < lists->size(); ++m) {
            std::vector<data_BattlePassInfo> rungs = (*lists)[m];
            ASSERT_FALSE(rungs.empty());
            // Sorts a copy, so the table keeps its own order. Rungs needing 50, 10 and 30 points
            // would sort to 10, 30, 50 and must then carry the indexes 0, 1 and 2.
            std::stable_sort(rungs.begin(), rungs.end(),
                             [](const auto& a, const auto& b) { return a.condition < b.condition; });
            for (size_t rank = 0; rank < rungs.size(); ++rank) {
                EXPECT_EQ(rungs[rank].index, static_cast<int>(rank)) << "list " << m;
                EXPECT_LE(rungs[rank].index, 31) << "one bit per rung";
            }
        }
    }
    std::map<Attend, int> rows;
    // A type without rows reads as 0 in the checks below and so fails them.
    for (const auto& r : d.attendationInfoList) ++rows[r.attendType];
    EXPECT_EQ(rows[Attend::Day30], 28);
    EXPECT_EQ(rows[Attend::Day7], 7);
    EXPECT_EQ(rows[Attend::LevelUp], 15);
    for (int month = 1; month <= 12; ++month)
        EXPECT_TRUE(std::any_of(d.tierUpInfoList.begin(), d.tierUpInfoList.end(),
                                [month](const data_TierUpInfo& r) { return r.month == month; }))
            << "no tier-up rows for month " << month;
}

TEST(ProgressionContentTest, TheServiceAdmitsEveryAttendanceTierAndPassCurrencyRewardInOneCall) {
    const data_GameData d = ShippedDataTable();
    std::ifstream file(std::string(DRIFT_CONTENT_DIR) + "/title/currencies.json");
    ASSERT_TRUE(file.good());
    const nlohmann::json currencies = nlohmann::json::parse(file);
    std::map<std::string, long long> perCall;
    // A currency without a client grant stays out of the map, and a reward paid in it fails the
    // lookup below.
    for (const auto& c : currencies)
        if (c.contains("ClientGrant")) perCall[c["Code"].get<std::string>()] = c["ClientGrant"]["MaxPerCall"];
    auto check = [&](Item type, long long amount, const std::string& what) {
        // These types have no currency amount to compare, so they are passed over.
        if (type == Item::Car || type == Item::None || type == Item::LootBox) return;
        const data_ItemType* kind = nullptr;
        for (const auto& k : d.itemTypeList)
            if (k.type == type) kind = &k;
        // An ASSERT inside the lambda leaves the lambda alone, so the remaining rows are still
        // checked.
        ASSERT_NE(kind, nullptr) << what;
        ASSERT_TRUE(perCall.count(kind->vcKey)) << what << ": " << kind->vcKey << " may not be added by the client";
        EXPECT_LE(amount, perCall[kind->vcKey]) << what << ": " << kind->vcKey;
    };
    for (const auto& r : d.attendationInfoList) check(r.rewardType, r.amount, "attendance");
    for (const auto& r : d.tierUpInfoList) check(r.rewardType, r.rewardAmount, "tier-up");
    for (const auto& r : d.leagueTierInfoList) check(r.rewardType, r.rewardAmount, "daily tier reward");
    for (const auto* lists : {&d.battlePassLeagueInfoList, &d.battlePassWinInfoList})
        for (const auto& list : *lists)
            for (const auto& r : list) {
                check(r.rewardGold, r.rewardGoldAmount, "pass gold");
                check(r.rewardFree, r.rewardFreeAmount, "pass free");
            }
}
