// The store's rules that need no backend: the competitor pick on scripted draws,
// the hot-deal rotation on the backend clock, the evolution and level caps.
#include <gtest/gtest.h>

#include "app/store/EvolutionPopup.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/random/Random.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"

namespace {

using Entry = drift::PlayerLeaderboardEntry;

// The store's records are process-wide, so the process reset runs on both sides of each test. Some
// tests hand SetLoaded the address of a table local to the test body; that table is gone when
// TearDown runs, so the loaded table is cleared before the reset.
class StoreRulesTest : public ::testing::Test {
protected:
    void SetUp() override { drift::ProcessReset::Run(); }
    void TearDown() override {
        data_GameData::SetLoaded(nullptr);
        drift::ProcessReset::Run();
    }

    // A cache of positions [from, to], largest first, every entry with a profile;
    // the player (id "me", named) at `own`.
    static void Cache(int from, int to, int own, int ownPoints = 100) {
        // Index 0 is the bottom of the cached window and the last index its top. Points fall as
        // the position number rises (position 5 has 995), except for the player, whose ownPoints
        // decide which league tier applies.
        auto& cache = PF_GameData::totalLeaderboard;
        cache.clear();
        for (int p = to; p >= from; --p) {
            Entry e;
            e.Position = p;
            e.PlayFabId = p == own ? "me" : "p" + std::to_string(p);
            e.StatValue = p == own ? ownPoints : 1000 - p;
            e.Profile = drift::PlayerProfileModel{};
            cache.push_back(e);
        }
        // The id and the name have to be set before UpdateMyPosition, which finds no position for
        // a player without a name.
        QV_Data::instance().playerId = "me";
        QV_Data::instance().displayName = "Me";
        PF_GameData::UpdateMyPosition();
        PF_GameData::UpdateTopAndBottomPosition();
    }
    // The unit value that makes Random::Range(low, high) answer `value`.
    static double Draw(int value, int low, int high) { return (value - low + 0.5) / (high - low); }
    // Forgets the chosen rival first, because a remembered one would be looked up again instead of
    // picked anew. The answer -100 stands for no rival and lies outside the positions used here.
    static int PickedPosition() {
        PF_GameData::ResetCompetitorInfo();
        const Entry* e = PF_GameData::UpdateNewCompetitorLBEntry();
        return e ? e->Position : -100;
    }
};

TEST_F(StoreRulesTest, TheRivalIsPickedNearThePlayerByTheRules) {
    // First place: always the second.
    Cache(0, 30, 0);
    for (double u : {0.0, 0.5, 0.999}) {
        drift::Random::Script({u});
        EXPECT_EQ(PickedPosition(), 1) << u;
    }
    // At the bottom (12, with 7..12 cached): r places above, whatever the first draw.
    Cache(7, 12, 12);
    for (int r = 1; r <= 5; ++r) {
        // Two draws are scripted because the bottom place uses a second one, over 1 to 5. With r =
        // 3 that draw is 0.5 and the rival stands at 12 - 3 = 9.
        drift::Random::Script({0.3, Draw(r, 1, 6)});
        EXPECT_EQ(PickedPosition(), 12 - r) << r;
    }
    // At the bottom at 2: a draw of 3 to 5 points above first place, no rival.
    Cache(0, 2, 2);
    for (int r = 3; r <= 5; ++r) {
        // With r = 3 the target is 2 - 3 = -1, which no entry holds, so neither an entry nor a
        // remembered id comes out.
        drift::Random::Script({0.3, Draw(r, 1, 6)});
        EXPECT_EQ(PickedPosition(), -100) << r;
        EXPECT_TRUE(PF_GameData::GetCompetitorInfo().empty());
    }
    // Without a tier the window is [−5, 5); the upper bound is never drawn.
    Cache(0, 30, 10);
    // The lowest draw gives offset -5, so 10 - 5 = 5; the highest, further down, gives +4 and
    // position 14.
    drift::Random::Script({0.0});
    EXPECT_EQ(PickedPosition(), 5);
    drift::Random::Script({0.9999});
    EXPECT_EQ(PickedPosition(), 14);
    // Draw(0, -5, 5) is 5.5 / 10 = 0.55, an offset of 0, which would make the player their own
    // rival.
    drift::Random::Script({Draw(0, -5, 5)});
    EXPECT_EQ(PickedPosition(), 11);   // the own position moves one down
}

TEST_F(StoreRulesTest, TheTierWindowBoundsTheOffsets) {
    data_GameData table;
    data_LeagueTierInfo tier;
    tier.minValue = 0;
    // The range takes in the player's 500 points, so this tier's search widths replace the default
    // five.
    tier.maxValue = 10000;
    tier.topSearch = 3;
    tier.downSearch = 3;
    table.leagueTierInfoList.push_back(tier);
    data_GameData::SetLoaded(&table);
    Cache(0, 30, 10, 500);
    std::set<int> seen;
    for (int k = 0; k < 60; ++k) {
        // Sixty evenly spaced draws over the six offsets -3 to 2 give ten draws to each, so no
        // offset can be missed by chance.
        drift::Random::Script({(k + 0.5) / 60.0});
        seen.insert(PickedPosition() - 10);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 1, 2}));   // 0 moves to +1; +3 is never drawn

    // Own position known but the own entry not cached: the default window.
    PF_GameData::totalLeaderboard.erase(PF_GameData::totalLeaderboard.begin() + 20);   // position 10
    // Set by hand, since the entry that gave the position has just been erased. Without that entry
    // there are no points to find a tier by, so the lowest draw gives 10 - 5 = 5 and not 10 - 3 =
    // 7.
    PF_GameData::_myPosition = 10;
    drift::Random::Script({0.0});
    EXPECT_EQ(PickedPosition(), 5);
}

TEST_F(StoreRulesTest, NoPositionOrAVanishedRivalGivesNoRival) {
    Cache(0, 30, 10);
    // The player's entry stays in the cache; the missing name alone is enough to lose the
    // position. INT_MAX then stands for an unknown position, and the index falls back to 0.
    QV_Data::instance().displayName.clear();
    PF_GameData::UpdateMyPosition();
    EXPECT_EQ(PF_GameData::myPosition, INT_MAX);
    EXPECT_EQ(PickedPosition(), -100);
    EXPECT_EQ(PF_GameData::GetMyLBIndex(), 0);

    Cache(0, 30, 10);
    // An id that no cached entry has. The choice is kept as it is, and both scripted draws must
    // still be there afterwards.
    PF_GameData::SetCompetitorInfo("gone");
    drift::Random::Script({0.1, 0.2});
    EXPECT_EQ(PF_GameData::GetCompetitorLBEntry(), nullptr);
    EXPECT_EQ(PF_GameData::GetCompetitorInfo(), "gone");
    EXPECT_EQ(drift::Random::ScriptedLeft(), 2u);   // no new pick
    PF_GameData::SetCompetitorInfo("p12");
    ASSERT_TRUE(PF_GameData::GetCompetitorLBEntry());
    EXPECT_EQ(PF_GameData::GetCompetitorLBEntry()->Position, 12);
}

TEST_F(StoreRulesTest, ATopPageIsCutAtTheWindowsTopAndTheCacheRunsFromTheBottom) {
    Cache(8, 37, 22);
    std::vector<Entry> page;
    for (int p = 0; p < 20; ++p) {
        Entry e;
        e.Position = p;
        // The ids differ from the cached ones ("t8" against "p8"), so the overlap of positions 8
        // to 19 cannot be found by comparing ids. Positions 0 to 7 are added to the 30 cached
        // entries, which gives 38.
        e.PlayFabId = "t" + std::to_string(p);
        e.Profile = drift::PlayerProfileModel{};
        page.push_back(e);
    }
    drift::GetLeaderboardRequest request;
    request.StartPosition = 0;
    request.MaxResultsCount = 20;
    PF_GameData::MergeWithoutDuplicate(page, request);
    PF_GameData::UpdateTopAndBottomPosition();
    const auto& cache = PF_GameData::LeaderBoard();
    ASSERT_EQ(cache.size(), 38u);
    for (size_t i = 0; i < cache.size(); ++i) EXPECT_EQ(cache[i].Position, 37 - static_cast<int>(i));
    // Entries without a profile do not count for the top and the bottom.
    Entry ghost;
    ghost.Position = 50;
    PF_GameData::totalLeaderboard.insert(PF_GameData::totalLeaderboard.begin(), ghost);
    PF_GameData::UpdateTopAndBottomPosition();
    EXPECT_EQ(PF_GameData::positionBottomPlayer, 37);
    EXPECT_EQ(PF_GameData::positionTopPlayer, 0);
}

// Sets up three hot deals and one gem item, a save hook that answers at once, and a backend clock
// set to a fixed time. The hook and the display callback write to the same events list, so a test
// can check that the save comes before the callback.
class HotDealTest : public StoreRulesTest {
protected:
    void SetUp() override {
        StoreRulesTest::SetUp();
        for (int pos : {1, 2, 3}) {
            QV_DriftShopItem deal;
            deal.category = GameEnums::ProductCategory::Hotdeal;
            deal.position = pos;
            deal.productId = "deal_" + std::to_string(pos);
            PF_GameData::bundleCataogItems.push_back(deal);
        }
        QV_DriftShopItem gem;
        gem.category = GameEnums::ProductCategory::Gem;
        gem.position = 1;
        gem.productId = "gem_1";
        // Put in front of the deals, so a rotation that ignored the category would show the gem
        // item first.
        PF_GameData::bundleCataogItems.insert(PF_GameData::bundleCataogItems.begin(), gem);
        PF_CloudScript::SetUpdatePlayerData([this](const std::function<void(bool)>& done, const std::function<void()>&) {
            events.push_back("save");
            // Answers inside the call, which lets Show return the outcome without stepping frames.
            // With saveSucceeds false it reports a failed save.
            done(saveSucceeds);
        });
        ServerClock::Synchronise(now);
    }
    // Runs the rotation; answers the deal shown ("" for nothing, "-" for no callback).
    std::string Show(GameEnums::ProductCategory category = GameEnums::ProductCategory::Hotdeal) {
        // Starts as "-" so that a callback that never came differs from one that came with no
        // item, which leaves "".
        std::string shown = "-";
        shop().InitDisplayContent(category, [&](const QV_DriftShopItem* item) {
            events.push_back("callback");
            shown = item ? item->productId : "";
        });
        return shown;
    }
    QV_ShopData& shop() { return QV_Data::instance().playerData.shopData; }

    const std::int64_t now = *drift::Calendar::ToTicks(2024, 5, 1, 10);
    bool saveSucceeds = true;
    std::vector<std::string> events;
};

TEST_F(HotDealTest, AFreshRecordShowsTheFirstDealForEightHoursAndSavesFirst) {
    EXPECT_EQ(Show(), "deal_1");
    EXPECT_EQ(shop().displayHotDealIndex, 1);
    // Ticks are 100 ns long, so eight hours are 28,800 s x 10,000,000 = 288,000,000,000 ticks.
    EXPECT_EQ(shop().displayHotDealTicks, now + 288'000'000'000);
    EXPECT_EQ(events, (std::vector<std::string>{"save", "callback"}));

    events.clear();
    EXPECT_EQ(Show(), "deal_1");   // not expired: no save
    EXPECT_EQ(events, std::vector<std::string>{"callback"});
}

TEST_F(HotDealTest, AnExpiredDealMovesOnAndWraps) {
    shop().displayHotDealIndex = 2;
    // One tick in the past is enough to count as expired. The index holds the deal's position, so
    // 2 moves on to 3 and, after the next expiry, 3 wraps to 1.
    shop().displayHotDealTicks = now - 1;
    EXPECT_EQ(Show(), "deal_3");
    EXPECT_EQ(shop().displayHotDealTicks, now + 288'000'000'000);
    shop().displayHotDealTicks = now - 1;
    EXPECT_EQ(Show(), "deal_1");
    EXPECT_EQ(shop().displayHotDealIndex, 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "save"), 2);
}

TEST_F(HotDealTest, ABoughtDealGivesTheFirstRemainingOneAndFailuresStaySilent) {
    shop().displayHotDealIndex = 2;
    // Still 1000 ticks to run, so the purchase alone causes the change. The choice starts again
    // from the front: deal_1 is shown, not deal_3, the next in line.
    shop().displayHotDealTicks = now + 1000;
    shop().purchasedItem.push_back("deal_2");
    EXPECT_EQ(Show(), "deal_1");
    EXPECT_EQ(events, (std::vector<std::string>{"save", "callback"}));

    events.clear();
    // Expiring the deal forces a move, and with it the save that is about to fail.
    shop().displayHotDealTicks = now - 1;
    saveSucceeds = false;
    EXPECT_EQ(Show(), "-");   // a failed save never calls back
    EXPECT_EQ(events, std::vector<std::string>{"save"});

    events.clear();
    // Another category is answered with no item and without a save, even though the catalog holds
    // a gem item.
    EXPECT_EQ(Show(GameEnums::ProductCategory::Gem), "");
    EXPECT_EQ(events, std::vector<std::string>{"callback"});
}

TEST_F(StoreRulesTest, LevelCapsStarsAndTheTutorialCarReadTheStore) {
    QV_Data& store = QV_Data::instance();
    store.garage.carList = {QV_O_CarItem{"car_033", 2, 1, 1, 1, 1, 50}, QV_O_CarItem{"car_001", 3, 1, 1, 1, 1, 0}};
    store.carStatsList = {QV_CarStats{}};
    store.carStatsList[0].Id = "car_033";
    store.carStatsList[0].Rt = 1;
    // The car's Rt of 1 selects the row with 12, and the two-star car ends at level 14. A car that
    // is not in the garage answers 0.
    store.carSpecs.raritySpecs = {{0, 10}, {1, 12}};
    store.carSpecs.enhanceInfo_A = {{1, 20, 0}, {2, 30, 0}, {3, 60, 0}};
    EXPECT_EQ(KelConstants::MaxLevel("car_033"), 14);
    EXPECT_EQ(KelConstants::MaxLevel("car_099"), 0);

    EXPECT_FALSE(PF_GameData::CheckMaxStar("car_099", 100));
    EXPECT_TRUE(PF_GameData::CheckMaxStar("car_001", 0));   // star 3
    // The 60 is that of the row for star 3, the one after the car's present star 2. The car holds
    // 50 parts, so 10 more reach 60 and pass, while 9 make 59 and fail.
    EXPECT_EQ(EvolutionPopup::GetTotlaRequireCount("car_033"), 60);
    EXPECT_EQ(EvolutionPopup::GetTotlaRequireCount("car_001"), INT_MAX);   // no "CarStats" row
    EXPECT_TRUE(PF_GameData::CheckMaxStar("car_033", 10));
    EXPECT_FALSE(PF_GameData::CheckMaxStar("car_033", 9));

    store.playerCarId = "car_001";
    // Works on car_033 although car_001 is selected: its parts go from 50 to 0, its acceleration
    // level from 1 to 0, and it becomes the player's car.
    KelConstants::Make_Tutorial_Improve2();
    const QV_O_CarItem* car = store.garage.GetCar("car_033");
    EXPECT_EQ(car->star, 2);
    EXPECT_EQ(car->lvSpeed, 1);
    EXPECT_EQ(car->lvAccel, 0);
    EXPECT_EQ(car->partsCount, 0);
    EXPECT_EQ(store.playerCarId, "car_033");

    // Without car_033 in the garage the call changes neither the selection nor the parts of the
    // other car.
    store.garage.carList = {QV_O_CarItem{"car_001", 1, 1, 1, 1, 1, 5}};
    store.playerCarId = "car_001";
    KelConstants::Make_Tutorial_Improve2();
    EXPECT_EQ(store.playerCarId, "car_001");
    EXPECT_EQ(store.garage.carList[0].partsCount, 5);
}

TEST_F(StoreRulesTest, CarInfoNeedsNameAliasAndRarity) {
    data_GameData table;
    table.carInfoDictionary.carIdToName = {{"car_001", "Pebble"}, {"car_002", "Comet"}};
    // car_002 is left out here on purpose: the full record needs all three maps, while the name
    // look-up reads its own map and still answers.
    table.carInfoDictionary.carIdToAlias = {{"car_001", "Car/str_Pebble"}};
    table.carInfoDictionary.carIdToRarity = {{"car_001", "common"}, {"car_002", "common"}};
    data_GameData::SetLoaded(&table);
    auto info = PF_GameData::FindCarInfo("car_001");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->alias, "Car/str_Pebble");
    EXPECT_FALSE(PF_GameData::FindCarInfo("car_002"));
    EXPECT_EQ(PF_GameData::FindCarName("car_002").value_or(""), "Comet");
    EXPECT_FALSE(PF_GameData::FindCarRarity("car_099"));
}

} // namespace

namespace {

TEST_F(StoreRulesTest, CatalogLookUpsOnTheLoadedItems) {
    drift::CatalogItem box, empty, noPrices;
    box.ItemId = "box";
    box.Container = drift::CatalogItemContainerInfo{};
    // The contents make the difference: the item "empty" has container info too, but with nothing
    // in its result table it does not count as a container.
    box.Container->ResultTableContents = {"drop_1"};
    empty.ItemId = "empty";
    empty.Container = drift::CatalogItemContainerInfo{};
    noPrices.ItemId = "car_009";
    PF_GameData::catalogItems = {{"box", box}, {"empty", empty}, {"car_009", noPrices}};
    EXPECT_TRUE(PF_GameData::IsContainer("box"));
    EXPECT_FALSE(PF_GameData::IsContainer("empty"));
    EXPECT_FALSE(PF_GameData::IsContainer("car_009"));
    EXPECT_FALSE(PF_GameData::IsContainer("nothing"));
    EXPECT_EQ(PF_GameData::GetCatalogItemById(""), nullptr);
    EXPECT_EQ(PF_GameData::GetCatalogItemById("box"), PF_GameData::GetCatalogItem("box"));
    EXPECT_EQ(PF_GameData::GetQuantity("car_009"), 0);

    PF_GameData::SetCompetitorInfo("someone");
    // Three blank entries, there so that the reset has a leaderboard to clear.
    PF_GameData::totalLeaderboard.resize(3);
    PF_GameData::ResetData();
    EXPECT_TRUE(PF_GameData::catalogItems.empty());
    EXPECT_TRUE(PF_GameData::LeaderBoard().empty());
    EXPECT_TRUE(PF_GameData::GetCompetitorInfo().empty());
    EXPECT_EQ(PF_GameData::GetLBIndex(4), 0);   // an empty cache
}

} // namespace
