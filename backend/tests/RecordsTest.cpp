/*
 * Parses small JSON literals into the title data records and follows them into the working copies
 * the game computes with. The first test settles what parsing does with absent, unknown and
 * mistyped keys. The other two copy a parsed record into its working form, then check table
 * lookups with their fallbacks, or the percentages derived from draw weights. The spin test runs
 * as a chain: the parsed record fills the spin copy, whose weight totals then feed the odds view.
 */
#include <gtest/gtest.h>

#include "backend/data/QV_CarSpecData.h"
#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_GameContents.h"
#include "backend/data/QV_MailInfo.h"
#include "backend/data/QV_O_CarSpecData.h"
#include "backend/data/QV_ShopItem.h"
#include "backend/data/QV_SpinData.h"
#include "backend/data/QV_WhiteListData.h"
#include "backend/data/UB_TrackInfo.h"
#include "backend/data/data_GameData.h"
#include "platform/core/Core.h"
#include "platform/reset/ProcessReset.h"

namespace {

using drift::FromJsonText;

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() { drift::ProcessReset::Run(); }
};

TEST_F(RecordsTest, TitleDataRecordsReadAnyJsonWithTheirDefaults) {
    auto contents = FromJsonText<QV_GameContents>("{}");
    ASSERT_TRUE(contents);
    EXPECT_FLOAT_EQ(contents->DriftToGold, 1.76f);
    EXPECT_EQ(contents->LBIndex, 6);
    EXPECT_EQ(contents->RaceResultVictoryReward, 420);
    EXPECT_EQ(contents->RaceResultDefeatReward, 240);
    EXPECT_EQ(contents->seasonDate, 202303);
    EXPECT_EQ(contents->carLootBoxPickup, "car_065");
    EXPECT_EQ(contents->appVersion(), "1.1.1");
    EXPECT_TRUE(contents->ShowRedeem);
    EXPECT_TRUE(contents->arDate.empty());

    // Keys that are present override their defaults, the others keep them, and an unknown key is
    // skipped without an error.
    auto some = FromJsonText<QV_GameContents>(R"({"LBIndex": 9, "arDate": "2023-05-01 00:00", "unknown": [1]})");
    ASSERT_TRUE(some);
    EXPECT_EQ(some->LBIndex, 9);
    EXPECT_EQ(some->arDate, "2023-05-01 00:00");
    EXPECT_EQ(some->MaxRank, 1000);
    // A value of the wrong type fails the whole read instead of leaving the default 6, and the
    // error names the field.
    auto wrong = FromJsonText<QV_GameContents>(R"({"LBIndex": "six"})");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.Error().path, "LBIndex");

    QV_CarStats stats;
    EXPECT_EQ(stats.Id, "car_001");
    EXPECT_EQ(std::vector<int>({stats.Rt, stats.TS, stats.AC, stats.CH, stats.NT}), std::vector<int>({0, 1, 1, 1, 1}));
    auto white = FromJsonText<QV_WhiteListData>("{}");
    ASSERT_TRUE(white);
    // The default list already holds one element. The check on the listed record shows that a
    // parsed list replaces it instead of being added to it.
    EXPECT_EQ(white->whiteList, std::vector<std::string>{""});
    EXPECT_FALSE(white->mainTenance);
    auto listed = FromJsonText<QV_WhiteListData>(R"({"mainTenance": true, "whiteList": ["Op#KR"]})");
    EXPECT_EQ(listed->whiteList, std::vector<std::string>{"Op#KR"});

    auto shop = FromJsonText<QV_ShopItem>(R"({"saleItems": [{"productId": "deal_01", "condLevel": 3}]})");
    ASSERT_TRUE(shop);
    ASSERT_EQ(shop->saleItems.size(), 1u);
    EXPECT_EQ(shop->saleItems[0].condLevel, 3);
    EXPECT_TRUE(shop->saleItems[0].prepurchaseItem.empty());
    auto track = FromJsonText<UB_TrackInfo>(R"({"id": 2, "master": 61.5})");
    EXPECT_FLOAT_EQ(track->master, 61.5f);
    EXPECT_EQ(track->pro, 0.0f);
    std::vector<QV_MailInfo> mails{{1, "GC", 100}, {1, "GM", 5}};
    // Ids may repeat and the first match wins, so "GM" is never reached. An id without a match
    // gives null, which callers must test for.
    EXPECT_EQ(QV_MailInfo::Find(mails, 1)->vcType, "GC");
    EXPECT_EQ(QV_MailInfo::Find(mails, 2), nullptr);
}

TEST_F(RecordsTest, ACarSpecCopyTakesThePlainDefaultsAndFallsBackPastItsTables) {
    QV_O_CarSpecData working;
    // A working spec built on its own has other boost defaults than the plain record: 30 and 30
    // against 40 and 25. The copy below must bring in the plain ones, even for keys the JSON left
    // out.
    EXPECT_EQ(working.boostSpeed, 30.0f);
    EXPECT_EQ(working.boostShortSpeed, 30.0f);
    auto loaded = FromJsonText<QV_CarSpecData>(R"({"topSpeed": 61})");
    ASSERT_TRUE(loaded);
    working.To_QV_O_CarSpecData(*loaded);
    EXPECT_EQ(working.topSpeed, 61.0f);
    EXPECT_EQ(working.boostSpeed, 40.0f);
    EXPECT_EQ(working.boostShortSpeed, 25.0f);
    EXPECT_EQ(working.spinSpeed, -30.0f);
    // Without rarity rows the level cap is 1 for each rarity tried.
    for (int rarity : {0, 1, 3}) EXPECT_EQ(working.GetMaxLevel(rarity), 1);
    // A level without a row costs 3000 parts and 99999 gold, so a gap in the tables makes an
    // upgrade expensive instead of free. The plain record and the working copy agree on this.
    EXPECT_EQ(working.GetRequrireParts(1), 3000);
    EXPECT_EQ(working.GetRequrirePrice(1), 99999);
    EXPECT_EQ(loaded->GetRequrireParts(1), 3000);
    EXPECT_EQ(loaded->GetRequrirePrice(1), 99999);

    // Each table repeats a key with other values to show that the first row wins: rarity 1 gives
    // 12, not 99, and level 1 costs 5 parts and 100 gold.
    auto tables = FromJsonText<QV_CarSpecData>(R"({
        "raritySpecs": [{"rariry": 1, "maxLevel": 12}, {"rariry": 1, "maxLevel": 99}],
        "upgradeInfo": [{"lv": 1, "count": 5, "price": 100}, {"lv": 1, "count": 7, "price": 300}, {"lv": 2, "count": 9, "price": 500}],
        "enhanceInfo_S": [{"star": 2, "count": 40, "price": 5000}]})");
    ASSERT_TRUE(tables);
    working.To_QV_O_CarSpecData(*tables);
    EXPECT_EQ(working.topSpeed, 55.0f);   // a copy replaces every scalar
    EXPECT_EQ(working.GetMaxLevel(1), 12);
    EXPECT_EQ(working.GetRequrireParts(1), 5);
    EXPECT_EQ(working.GetRequrirePrice(1), 100);
    EXPECT_EQ(working.GetRequrirePrice(2), 500);
    // Having some rows does not switch off the fallback: level 3 is in none of them.
    EXPECT_EQ(working.GetRequrireParts(3), 3000);
    ASSERT_EQ(working.enhanceInfo_S.size(), 1u);
    EXPECT_EQ(working.enhanceInfo_S[0].count, 40);
    EXPECT_TRUE(working.enhanceInfo_B.empty());
}

TEST_F(RecordsTest, TheSpinCopySumsTheDrawnTablesAndTheOddsRoundHalfToEven) {
    auto loaded = FromJsonText<QV_SpinData>(R"({
        "Quantity": [{"id": 1, "value": 10}],
        "Gold": [{"Id": "car_001", "Weight": 5}],
        "Gem": [{"Id": "car_001", "Weight": 1}, {"Id": "car_002", "Weight": 1}, {"Id": "car_031", "Weight": 2}],
        "Pickup": [{"Id": "car_065", "Weight": 31}, {"Id": "car_001", "Weight": 1}]})");
    ASSERT_TRUE(loaded);
    QV_O_SpinData spin;
    // A stale total is planted to show that the copy starts its sum afresh: 1 + 1 + 2 gives 4, not
    // 103.
    spin.totalWeightGem = 99;
    spin.To_QV_O_SpinData(*loaded);
    EXPECT_EQ(spin.Quantity.size(), 1u);
    EXPECT_EQ(spin.Gold.size(), 1u);
    EXPECT_EQ(spin.totalWeightGem, 4.0f);
    EXPECT_EQ(spin.totalWeightPickup, 32.0f);

    QV_O_ViewSpinData odds;
    odds.To_QV_O_ViewSpinData(spin);
    ASSERT_EQ(odds.LootBox.size(), 3u);
    // Gem weights 1, 1 and 2 out of 4 become 25, 25 and 50 percent, sorted in descending order.
    EXPECT_EQ(odds.LootBox[0].spinValue, 50.0f);   // highest first
    EXPECT_EQ(odds.LootBox[1].spinValue, 25.0f);
    EXPECT_EQ(odds.LootBox[2].spinValue, 25.0f);
    EXPECT_EQ(odds.LootBox[0].rarityType, "common");   // no table loaded: the fallbacks
    ASSERT_EQ(odds.PickUp.size(), 2u);
    // The featured car's first row counts twice, as the roll draws it: 62 of 63.
    EXPECT_EQ(odds.PickUp[0].spinValue, 98.41f);
    EXPECT_EQ(odds.PickUp[1].spinValue, 1.59f);
    QV_O_SpinData doubled;
    doubled.Gem = {{"A", 10}, {"B", 30}, {"car_065", 30}, {"car_065", 5}};
    // This copy is filled by hand, so its total must be set by hand too: 10 + 30 + 30 + 5. The
    // view adds the featured car's extra 30 to reach 105.
    doubled.totalWeightGem = 75;
    odds.To_QV_O_ViewSpinData(doubled);
    // The view is used a second time, and four rows instead of seven show that the earlier ones
    // were cleared. Rounded row by row, the percentages add up to 99.99, so they need not reach
    // 100.
    ASSERT_EQ(odds.LootBox.size(), 4u);
    EXPECT_EQ(odds.LootBox[0].spinValue, 57.14f); // 60 of 105; only the first "car_065" row doubles
    EXPECT_EQ(odds.LootBox[1].spinValue, 28.57f);
    EXPECT_EQ(odds.LootBox[2].spinValue, 9.52f);
    EXPECT_EQ(odds.LootBox[3].spinValue, 4.76f);

    struct Case {
        // Exact ties go to the even last digit: 1 of 32 is 3.125 and gives 3.12, while 31 of 32 is
        // 96.875 and gives 96.88. A zero total gives 0 instead of a division by zero.
        float weight, total, percent;
    } cases[] = {{1, 3, 33.33f}, {2, 3, 66.67f}, {1, 32, 3.12f}, {31, 32, 96.88f}, {0, 3, 0.0f}, {0, 0, 0.0f}, {5, 0, 0.0f}};
    for (const Case& c : cases) {
        QV_ViewSpinData row(QV_O_SpinNode{"car_001", c.weight}, c.total);
        EXPECT_EQ(row.spinValue, c.percent) << c.weight << " of " << c.total;
    }

    data_GameData table;
    table.carInfoDictionary.carIdToName = {{"car_001", "Pebble"}, {"car_031", "Meister"}};
    // Only car_031 has a rarity here, so "rare" must come from the table and not from the
    // fallback.
    table.carInfoDictionary.carIdToRarity = {{"car_031", "rare"}};
    data_GameData::SetLoaded(&table);
    QV_ViewSpinData meister(QV_O_SpinNode{"car_031", 2}, 4);
    EXPECT_EQ(meister.carName, "Meister");
    EXPECT_EQ(meister.rarityType, "rare");
    // An id in neither map still makes a usable row: it gets the name listed for car_001 and the
    // rarity "common".
    QV_ViewSpinData unknown(QV_O_SpinNode{"car_999", 2}, 4);
    EXPECT_EQ(unknown.carName, "Pebble");
    EXPECT_EQ(unknown.rarityType, "common");
}

} // namespace
