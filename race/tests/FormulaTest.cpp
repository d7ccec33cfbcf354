#include <gtest/gtest.h>

#include "app/util/KelConstants.h"
#include "race/report/RacingReport.h"

TEST(FormulaTest, LeaderBoardValueRoundsTheFloatProductHalfToEven) {
    struct Case {
        float seconds;
        int value;
    } cases[] = {
        {100.0f, 200000},
        {75.5f, 445000},
        {0.00025f, 1199998},  // 2.5 units in float: to even, 2
        {45.00015f, 749998},  // 450001.5 in float: to even, 450002
        {60.00005f, 600000},  // 600000.5 in float: to even, 600000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(KelConstants::GetLeaderBoardValue(c.seconds), c.value);
    }
    EXPECT_EQ(KelConstants::GetRecordTime(445000), 75.5f);
    EXPECT_EQ(KelConstants::GetRecordTime(200000), 100.0f);
    EXPECT_EQ(KelConstants::GetRecordTime(1200000 - 123456), 1235.0f * 0.01f); // 12.3456 to the hundredth
    EXPECT_EQ(KelConstants::GetRecordTime(365500), 8345.0f * 0.01f);            // 83.45
    EXPECT_EQ(KelConstants::GetRecordTime(1200000), 0.0f);
    // The game's float products, not a division: 119.955 s comes out as
    // 11995.499 hundredths and rounds down (a division would give 119.96).
    EXPECT_EQ(KelConstants::GetRecordTime(450), 11995.0f * 0.01f);
    // A time no race takes saturates instead of overflowing.
    EXPECT_EQ(KelConstants::GetLeaderBoardValue(1e30f), 1200000 - 1000000000);
}

TEST(FormulaTest, MaxLevelIsZeroForACarNotOwned) {
    QV_O_CarSpecData carData;
    carData.raritySpecs = {{0, 10}, {2, 14}};
    QV_CarStats epic;
    epic.Id = "car_007";
    epic.Rt = 2;
    QV_CarStats legendary;
    legendary.Id = "car_009";
    legendary.Rt = 3;
    QV_O_CarItem a, b, c;
    a.carId = "car_007";
    a.star = 3;
    b.carId = "car_009";
    b.star = 1;
    c.carId = "car_050"; // no stats row: the default row, rarity 0
    c.star = 2;
    std::vector<QV_O_CarItem> garage{a, b, c};
    std::vector<QV_CarStats> stats{epic, legendary};
    EXPECT_EQ(KelConstants::MaxLevel("car_007", garage, stats, carData), 14 + 4);
    EXPECT_EQ(KelConstants::MaxLevel("car_009", garage, stats, carData), 1); // rarity without a row
    EXPECT_EQ(KelConstants::MaxLevel("car_050", garage, stats, carData), 10 + 2);
    EXPECT_EQ(KelConstants::MaxLevel("car_123", garage, stats, carData), 0);
}

TEST(FormulaTest, CarNameFallsBackToTheDefaultCar) {
    std::map<std::string, std::string> names{{"car_001", "Starter"}, {"car_002", "Rocket"}};
    EXPECT_EQ(KelConstants::GetCarName("car_002", names), "Rocket");
    EXPECT_EQ(KelConstants::GetCarName("", names), "Starter");
    EXPECT_EQ(KelConstants::GetCarName("car_999", names), "Starter");
    EXPECT_EQ(KelConstants::GetCarName("car_999", {}), "");
}

TEST(FormulaTest, RacingReportItemsAndRaces) {
    RacingReport report;
    report.isWinner = true;
    report.gettingExp = 42;
    RacingReport::RacingRecord first{71.25f, 3, 1, 420, 1830, 2};
    RacingReport::RacingRecord second{69.5f, 4, 2, 510, 2100, 1};
    report.UpdateRaceResult(first);
    float now = -1, before = -1;
    report.ReportItem(4, now, before); // DriftMiss, although ChargeBoost comes first in the record
    EXPECT_EQ(now, 2.0f);
    EXPECT_EQ(before, 0.0f);
    report.ReportItem(5, now, before);
    EXPECT_EQ(now, 1830.0f);
    for (int outside : {6, -1, 99}) {
        report.ReportItem(outside, now, before);
        EXPECT_EQ(now, 0.0f);
        EXPECT_EQ(before, 0.0f);
    }
    report.UpdateRaceResult(second);
    EXPECT_EQ(report.preRecord, first);
    EXPECT_EQ(report.nowRecord, second);
    report.ReportItem(0, now, before);
    EXPECT_EQ(now, 69.5f);
    EXPECT_EQ(before, 71.25f);
    report.InitReport();
    EXPECT_EQ(report.preRecord, RacingReport::RacingRecord{});
    EXPECT_EQ(report.nowRecord, RacingReport::RacingRecord{});
    EXPECT_TRUE(report.isWinner);
    EXPECT_EQ(report.gettingExp, 42);
}
