/*
 * Checks the car rules against a small set of tables whose gaps matter as much as their rows. Each
 * test builds its own Fixture, makes cars with Car, and compares results with numbers worked out
 * from those tables. The gaps bring out the fallbacks, both those of the rules and those of the
 * spec data's own getters, so adding a row to the fixture can change expected values in several
 * tests.
 */
#include <gtest/gtest.h>

#include "carrules/CarRules.h"

namespace {

using Part = QV_CarStats::PartsType;
using namespace car_rules;

QV_CarStats Stats(const std::string& id, int rarity) {
    QV_CarStats s;
    s.Id = id;
    s.Rt = rarity;
    return s;
}

// Levels are passed by position as speed, acceleration, charge, tank; those left out are 0.
QV_O_CarItem Car(const std::string& id, int star, int speed = 0, int accel = 0, int charge = 0, int tank = 0) {
    return QV_O_CarItem{id, star, speed, accel, charge, tank, 0};
}

struct Fixture {
    std::vector<QV_CarStats> stats{Stats("car_b", 0), Stats("car_a", 1), Stats("car_s", 2), Stats("car_r5", 5)};
    QV_O_CarSpecData spec;
    Fixture() {
        spec.raritySpecs = {{0, 10}, {1, 12}, {2, 14}};
        // Each row is level, parts, gold. Levels from 3 up have no row, which gives the 3000 parts
        // and 99999 gold expected below.
        spec.upgradeInfo = {{0, 5, 100}, {1, 7, 200}, {2, 9, 300}};
        spec.enhanceInfo_B = {{1, 10, 1000}, {2, 20, 2000}, {3, 40, 3000}};
        // Rarity 1 stops at star 1 and rarity 2 at star 2, so later stars test the missing-row
        // paths.
        spec.enhanceInfo_A = {{1, 11, 1100}};
        spec.enhanceInfo_S = {{1, 13, 1300}, {2, 23, 2300}};
    }
    // Tables holds references into this fixture, so the fixture must outlive the result.
    Tables tables() const { return {stats, spec}; }
};

TEST(CarRules, LevelCapByStarAndRarity) {
    Fixture f;
    // For car_b the rarity gives 10: star 3 makes 10 + 4 = 14, star 2 makes 10 + 2 = 12, and stars
    // 1 and 0 add nothing.
    struct Case { QV_O_CarItem car; int cap; } cases[] = {
        {Car("car_b", 3), 14}, {Car("car_b", 2), 12}, {Car("car_b", 1), 10}, {Car("car_b", 0), 10},
        {Car("car_a", 1), 12}, {Car("car_none", 1), 10},   // no "CarStats" row: rarity 0
        {Car("car_r5", 1), 1},                             // no rarity row: maximum 1
    };
    for (const auto& c : cases) EXPECT_EQ(MaxLevel(&c.car, f.tables()), c.cap) << c.car.carId << " " << c.car.star;
    EXPECT_EQ(MaxLevel(nullptr, f.tables()), 0);
}

TEST(CarRules, UpgradePriceAndPartsReadTheirLevels) {
    Fixture f;
    auto car = Car("car_b", 1, 0, 1, 2, 10);
    EXPECT_EQ(UpgradePrice(&car, Part::Speed, f.tables()), 200);           // the price reads L + 1
    EXPECT_EQ(UpgradePrice(&car, Part::Charge, f.tables()), 99999);        // no row for level 3
    EXPECT_EQ(UpgradePrice(&car, Part::NitroTank, f.tables()), kNoPrice);  // cap 10 < 10 + 1
    // The four levels 0, 1, 2 and 10 read 5, 7, 9 and 3000 parts; the smallest is 5.
    EXPECT_EQ(MinRequireCount(&car, f.tables()), 5);                       // the count reads L
    auto high = Car("car_b", 1, 5, 5, 5, 5);
    EXPECT_EQ(MinRequireCount(&high, f.tables()), 3000);                   // no row for level 5
    auto top = Car("car_b", 1, 10, 10, 10, 10);
    EXPECT_EQ(UpgradePrice(&top, Part::Speed, f.tables()), kNoPrice);
    EXPECT_TRUE(IsMaxUpgradeLevel(&top, f.tables()));
    // The tank is at the cap of 10, but one part below it is enough to fail.
    EXPECT_FALSE(IsMaxUpgradeLevel(&car, f.tables()));
    // Levels 8 and 9 of one part, the others at the cap: 3000 + 3000.
    auto nearTop = Car("car_b", 1, 8, 10, 10, 10);
    EXPECT_EQ(TotalUpgradeRequireCount(&nearTop, f.tables()), 6000);
    auto low = Car("car_b", 0, 0, 10, 10, 10);
    // Speed climbs from 0 to the cap of 10: levels 0 to 2 have rows, and levels 3 to 9 are the
    // seven at 3000.
    EXPECT_EQ(TotalUpgradeRequireCount(&low, f.tables()), 5 + 7 + 9 + 7 * 3000);
    // One level is left under the fallback cap of 10, yet the missing row decides the result
    // before any level is counted.
    auto noRow = Car("car_none", 1, 9, 10, 10, 10);
    EXPECT_EQ(TotalUpgradeRequireCount(&noRow, f.tables()), kNoPrice);
}

TEST(CarRules, CarNotOwned) {
    Fixture f;
    EXPECT_EQ(MinRequireCount(nullptr, f.tables()), kNoPrice);
    EXPECT_EQ(TotalUpgradeRequireCount(nullptr, f.tables()), kNoPrice);
    EXPECT_EQ(TotalEvolutionRequireCount(nullptr, f.tables()), kNoPrice);
    // The two "is max" checks differ for null: part levels count as done, the star does not.
    EXPECT_TRUE(IsMaxUpgradeLevel(nullptr, f.tables()));
    EXPECT_EQ(UpgradePrice(nullptr, Part::Speed, f.tables()), kNoPrice);
    EXPECT_FALSE(IsMaxStar(nullptr));
    EXPECT_EQ(EvolutionRequirePrice("car_b", nullptr, f.tables()), 0);
    EXPECT_EQ(EvolutionRequireCount("car_b", nullptr, f.tables()), 10);    // the creation row
}

TEST(CarRules, EvolutionRows) {
    Fixture f;
    // Expected values run rarity, count, price, total. For car_b at star 0 the total is 10 + 20 +
    // 40 = 70; for car_r5 it is 13 + 23 = 36, since star 3 has no row and adds 0.
    struct Case { QV_O_CarItem car; int rarity, count, price, total; bool maxStar; } cases[] = {
        {Car("car_b", 0), 0, 10, 1000, 70, false},
        {Car("car_b", 1), 0, 20, 2000, 60, false},
        {Car("car_b", 3), 0, 16, 0, 0, true},            // no row for star 4
        {Car("car_a", 1), 1, 16, 0, 0, false},           // no enhance row: 16 and 0
        {Car("car_s", 1), 2, 23, 2300, 23, false},       // rarity 2 reads enhanceInfo_S
        {Car("car_r5", 0), 5, 13, 1300, 36, false},      // any rarity above 1 too
        {Car("car_none", 1), 0, 16, 0, kNoPrice, false}, // no "CarStats" row
    };
    for (const auto& c : cases) {
        // The assertions are shared by the whole table, so the trace names the car and star that
        // failed.
        SCOPED_TRACE(c.car.carId + " star " + std::to_string(c.car.star));
        EXPECT_EQ(CarRarity(c.car.carId, f.tables()), c.rarity);
        EXPECT_EQ(EvolutionRequireCount(c.car.carId, &c.car, f.tables()), c.count);
        EXPECT_EQ(EvolutionRequirePrice(c.car.carId, &c.car, f.tables()), c.price);
        EXPECT_EQ(TotalEvolutionRequireCount(&c.car, f.tables()), c.total);
        EXPECT_EQ(IsMaxStar(&c.car), c.maxStar);
    }
}

} // namespace
