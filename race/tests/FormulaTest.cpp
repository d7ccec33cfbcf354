/*
 * Checks the formulas of KelConstants and the record keeping of RacingReport against values worked
 * out by hand. The plain tests build small inputs and pass them in, so they need no loaded table.
 * The car look-ups run on a fixture that resets the process, loads the shared DataTable and resets
 * again afterwards, because their expected values come from that table. The tag test changes the
 * shared BackendSettings and puts its own copy back. Times are compared exactly, which is why
 * several expected values are written as float products instead of decimals.
 */
#include <gtest/gtest.h>

#include "app/util/KelConstants.h"
#include "app/data/DataTable.h"
#include "platform/backend/BackendSettings.h"
#include "platform/core/Core.h"
#include "platform/reset/ProcessReset.h"
#include "race/report/RacingReport.h"

// The value is 1200000 minus the time in ten-thousandths of a second, so a faster race scores
// higher: 75.5 s is 755000 units and gives 445000. The product is formed in float and a tie goes
// to the even unit, so both the precision and the rounding mode decide the last digit.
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
    // The way back gives the time in hundredths of a second, so it is coarser than the value:
    // 1200000 - 445000 = 755000 units is 75.5 s again, but units below a hundredth are rounded
    // away.
    EXPECT_EQ(KelConstants::GetRecordTime(445000), 75.5f);
    EXPECT_EQ(KelConstants::GetRecordTime(200000), 100.0f);
    EXPECT_EQ(KelConstants::GetRecordTime(1200000 - 123456), 1235.0f * 0.01f); // 12.3456 to the hundredth
    EXPECT_EQ(KelConstants::GetRecordTime(365500), 8345.0f * 0.01f);            // 83.45
    EXPECT_EQ(KelConstants::GetRecordTime(1200000), 0.0f);
    // The game's float products, not a division: 119.955 s comes out as
    // 11995.499 hundredths and rounds down (a division would give 119.96).
    EXPECT_EQ(KelConstants::GetRecordTime(450), 11995.0f * 0.01f);
    // 4712.5 hundredths: a tie, to even (half up would give 47.13).
    EXPECT_EQ(KelConstants::GetRecordTime(728750), 4712.0f * 0.01f);
    // The same result must also equal the plain literal, so 4712 times 0.01 in float has to be the
    // float nearest to 47.12.
    EXPECT_EQ(KelConstants::GetRecordTime(728750), 47.12f);
    // A time no race takes saturates instead of overflowing.
    EXPECT_EQ(KelConstants::GetLeaderBoardValue(1e30f), 1200000 - 1000000000);
}

// An owned car gets the level of its rarity's row plus an amount for its stars: 14 + 4 = 18 for
// three stars and 10 + 2 = 12 for two. A car missing from the garage gives 0, while an owned car
// whose rarity has no row gives 1, so callers can tell the two apart.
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
    // With no names at all even the default car is missing, and the result is an empty string, not
    // a failure.
    EXPECT_EQ(KelConstants::GetCarName("car_999", {}), "");
}

// Level 1 starts at zero points and each further 198 points add one level. The points within the
// level are whole: 500.5 is cut to 500, two full levels take 396, and level 3 is left with 104.
TEST(FormulaTest, LevelsAreEvery198Points) {
    struct Case {
        float totalExp;
        int level;
        float curExp;
    } cases[] = {{0, 1, 0}, {197, 1, 197}, {197.9f, 1, 197}, {198, 2, 0}, {396, 3, 0}, {500.5f, 3, 104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalExp);
        int level = -1;
        // The outputs start at -1, a value no case expects, so an overload that leaves one
        // unwritten fails the comparison.
        float curExp = -1;
        KelConstants::GetLevel(c.totalExp, level, curExp);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(curExp, c.curExp);
        int only = -1;
        KelConstants::GetLevel(c.totalExp, only);
        EXPECT_EQ(only, c.level);
        EXPECT_EQ(KelConstants::GetLevel(c.totalExp), c.level);
    }
    // The span of a level does not grow with the level, which is what lets GetLevel work by plain
    // division.
    EXPECT_EQ(KelConstants::GetMaxExp(1), 198.0f);
    EXPECT_EQ(KelConstants::GetMaxExp(40), 198.0f);
}

// The car look-ups against the shipped data table.
class CarLookUpTest : public ::testing::Test {
protected:
    // The reset comes first so that tables left by an earlier test cannot satisfy the look-ups.
    // One frame is stepped before the check to let the load's callback run. If it has not run, the
    // fatal assertion keeps the test body from starting.
    void SetUp() override {
        drift::ProcessReset::Run();
        bool loaded = false;
        DataTable::Instance()->LoadData([&] { loaded = true; });
        drift::Engine::StepFrame();
        ASSERT_TRUE(loaded);
    }
    void TearDown() override { drift::ProcessReset::Run(); }
};

// The expected texts are read from the loaded table, so a renamed car does not break the test. The
// fallbacks differ: an unknown car takes the name of car_001 and the rarity "common", but its
// alias is empty.
TEST_F(CarLookUpTest, AnEmptyOrUnknownCarFallsBack) {
    const auto& cars = DataTable::Instance()->carInfoDictionary();
    const std::string starter = cars.carIdToName.at("car_001");
    EXPECT_EQ(KelConstants::GetCarName(""), starter);
    EXPECT_EQ(KelConstants::GetCarName("x"), starter);
    EXPECT_EQ(KelConstants::GetCarName("car_065"), cars.carIdToName.at("car_065"));
    EXPECT_EQ(KelConstants::GetCarRarity("x"), "common");
    EXPECT_EQ(KelConstants::GetCarRarity(""), "common");
    EXPECT_EQ(KelConstants::GetCarRarity("car_065"), cars.carIdToRarity.at("car_065"));
    EXPECT_EQ(KelConstants::GetCarAlias("x"), "");
    EXPECT_EQ(KelConstants::GetCarAlias("car_033"), cars.carIdToAlias.at("car_033"));
}

TEST(FormulaTest, TheTagPrefixNamesTheTitleInUse) {
    drift::BackendSettings& active = drift::BackendSettings::Active();
    // Active() gives a reference to shared settings, so this copy is what keeps the two made-up
    // titles from reaching later tests. The checks below are non-fatal, so the restoring line runs
    // even when one of them fails.
    drift::BackendSettings saved = active;
    active.liveTitleId = "LIVE1";
    active.developmentTitleId = "DEV2";
    active.useDevelopmentTitle = false;
    EXPECT_EQ(KelConstants::PREFIX_TAG(), "title.LIVE1.");
    active.useDevelopmentTitle = true;
    EXPECT_EQ(KelConstants::PREFIX_TAG(), "title.DEV2.");
    active = saved;
}

// The three steps run one after the other on the same garage, so each check sees the state left by
// the step before. The starting values of 4 and 77 differ from the expected ones, which shows that
// they are really overwritten.
TEST(FormulaTest, TutorialSetUpsOverwriteOnlyTheOwnedTutorialCar) {
    QV_O_CarItem tutorialCar, other;
    tutorialCar.carId = "car_033";
    tutorialCar.lvAccel = 4;
    tutorialCar.partsCount = 77;
    other.carId = "car_001";
    std::vector<QV_O_CarItem> garage{other, tutorialCar};
    struct Expect {
        int star, lvSpeed, parts;
    };
    // Reads the tutorial car by its position, index 1, so the garage must keep its order. The
    // three other levels are checked as one sum.
    auto check = [&](Expect e) {
        const QV_O_CarItem& car = garage[1];
        EXPECT_EQ(car.star, e.star);
        EXPECT_EQ(car.lvSpeed, e.lvSpeed);
        EXPECT_EQ(car.partsCount, e.parts);
        EXPECT_EQ(car.lvAccel + car.lvCharge + car.lvTank, 0);
        EXPECT_EQ(garage[0].lvSpeed, 1);   // the other car is untouched
    };
    KelConstants::Make_Tutorial_Improve1(garage);
    check({1, 0, 30});
    KelConstants::Make_Tutorial_LevelUp(garage);
    check({1, 1, 30});
    std::string playerCar = "car_001";
    // This step also switches the player's current car, which is why it takes the car id by
    // reference and the others do not.
    KelConstants::Make_Tutorial_Improve2(garage, playerCar);
    check({2, 1, 0});
    EXPECT_EQ(playerCar, "car_033");

    // Without the tutorial car the call must neither add one nor fall back to changing the car
    // that is there.
    std::vector<QV_O_CarItem> without{other};
    KelConstants::Make_Tutorial_Improve1(without);
    EXPECT_EQ(without[0].lvSpeed, 1);
    EXPECT_EQ(without.size(), 1u);
}

// The item numbers follow the report's own order, not the order of the record's fields: item 4
// reads the sixth field and item 5 the fifth.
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
    // Items run from 0 to 5. A number outside that range writes zeros to both outputs, so values
    // from the previous call cannot remain.
    for (int outside : {6, -1, 99}) {
        report.ReportItem(outside, now, before);
        EXPECT_EQ(now, 0.0f);
        EXPECT_EQ(before, 0.0f);
    }
    // An update moves the current record to preRecord before storing the new one, so the order of
    // the two updates decides which is "before".
    report.UpdateRaceResult(second);
    EXPECT_EQ(report.preRecord, first);
    EXPECT_EQ(report.nowRecord, second);
    report.ReportItem(0, now, before);
    EXPECT_EQ(now, 69.5f);
    EXPECT_EQ(before, 71.25f);
    // Only the two records are cleared; the winner flag and the gained experience survive.
    report.InitReport();
    EXPECT_EQ(report.preRecord, RacingReport::RacingRecord{});
    EXPECT_EQ(report.nowRecord, RacingReport::RacingRecord{});
    EXPECT_TRUE(report.isWinner);
    EXPECT_EQ(report.gettingExp, 42);
}
