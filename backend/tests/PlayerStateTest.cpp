/*
 * Drives the stored player record and the code that reads it through their rules: JSON form,
 * expiry, battle pass, missions, flags, season, store gold, garage and server time. The fixture's
 * tests share one record inside the QV_Data singleton and run a process reset on both sides, so
 * state set in one test is not meant for another. A typical test sets the server time, fills the
 * record, installs a data table where the rule needs one, calls one method and checks both its
 * answer and the fields it changed. The order of calls inside a test matters, because many checks
 * build on what the previous call left behind.
 */
#include <gtest/gtest.h>

#include "backend/data/QV_Data.h"
#include "backend/data/QV_PlayerData.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Clock.h"
#include "platform/time/Calendar.h"

namespace {

using drift::Calendar;

// The result of ToTicks is dereferenced unchecked, so only real calendar dates may be passed.
std::int64_t At(int y, int m, int d, int h = 0) { return *Calendar::ToTicks(y, m, d, h); }

class PlayerStateTest : public ::testing::Test {
protected:
    // The record reference is bound when the fixture is constructed, before this reset runs, so
    // the tests depend on the reset leaving the QV_Data instance where it is.
    void SetUp() override { drift::ProcessReset::Run(); }
    void TearDown() override {
        // Tests install the address of a table local to their body, which is gone by now. The
        // pointer is dropped before the reset so that nothing can read through it.
        data_GameData::SetLoaded(nullptr);
        drift::ProcessReset::Run();
    }
    // Tests then expect the server time to equal these ticks exactly, which holds while less than
    // one whole second of real time is counted on top.
    static void Now(std::int64_t ticks) { ServerClock::Synchronise(ticks); }
    QV_PlayerData& record = QV_Data::instance().playerData;
};

TEST_F(PlayerStateTest, AFreshProgressRecordWritesTheStoredFormExactly) {
    QV_PlayerData fresh;
    // The comparison is on text, so key order and odd spellings such as "lastsubAttendDay" are
    // fixed as well as values. Not every default is zero: the car is "car_033" with TS 1, and
    // maxTier is 1.
    EXPECT_EQ(drift::ToJsonText(fresh),
              R"({"tutorial":0,"_tutorialSub":0,"tutorialSub":0,"racerType":0,"raceWin":0,"raceCount":0,"raceGrade":0,)"
              R"("exp":0,"lastLevelUp":0,"version":0,"master":0,"pro":0,"novice":0,"oldPosition":0,"trophyTimeStamp":0,)"
              R"("missionTimeStamp":0,"playRecord":[],"playerCarData":{"Id":"car_033","TS":1,"AC":0,"CH":0,"NT":0},)"
              R"("seasonData":{"seasonDate":0,"maxTier":1},"timeReward":{"dayCount":0,"timeCount":0},"missionList":[],)"
              R"("storedData":[],"shopData":{"displayHotDealIndex":0,"displayHotDealTicks":0,"buyCount":{},)"
              R"("purchasedItem":[]},"battlePassData":{"ticks":0,"LPPoint":0,"WPPoint":0,"dataList":[]},)"
              R"("attendationData":{"mainAttendCount":0,"subAttendCount":0,"LevelUpAttend":0,"lastMainAttendDay":0,)"
              R"("lastsubAttendDay":0,"lastTierAttendDay":0}})");
}

TEST_F(PlayerStateTest, StoredDocumentsReadBackWithDefaultsAndIgnoreUnknownKeys) {
    // Keys left out keep their defaults even inside nested records, so old documents stay readable
    // when fields are added.
    auto read = drift::FromJsonText<QV_PlayerData>(R"({"tutorial":1000,"somethingNew":[1,2],"_tutorialSub":7})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tutorial, 1000);
    EXPECT_EQ(read->tutorialSub(), 7);
    EXPECT_EQ(read->seasonData.maxTier, 1);
    EXPECT_EQ(read->playerCarData.Id, "car_033");
    // The property key read after the field wins, as it is the later member.
    auto both = drift::FromJsonText<QV_PlayerData>(R"({"_tutorialSub":3,"tutorialSub":5})");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->_tutorialSub, 5);

    QV_PlayerData full;
    full.exp = 400;
    full.shopData.buyCount["Gold_1"] = 2;
    full.storedData.push_back({"PlatformEvent", 9, 3});
    // Comparing the two texts covers the buyCount map and the nested list in one step, but only
    // for fields that are written at all.
    auto again = drift::FromJsonText<QV_PlayerData>(drift::ToJsonText(full));
    ASSERT_TRUE(again);
    EXPECT_EQ(drift::ToJsonText(*again), drift::ToJsonText(full));

    // Garage and mailbox keep their stored keys.
    QV_Garage garage;
    // The values are given by position. Having them all differ makes two swapped fields show up in
    // the text.
    garage.carList.push_back({"car_001", 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(drift::ToJsonText(garage),
              R"({"carList":[{"carId":"car_001","star":1,"lvSpeed":2,"lvAccel":3,"lvCharge":4,"lvTank":5,"partsCount":6}]})");
    QV_MailBox box;
    box.lastSeq = 4;
    // The date is far beyond 32 bits and has to be written as a plain whole number, without an
    // exponent.
    box.mailList.push_back({4, 2, 638000000000000000, 0, "cs_1"});
    EXPECT_EQ(drift::ToJsonText(box),
              R"({"lastSeq":4,"mailList":[{"seq":4,"id":2,"date":638000000000000000,"arg1":0,"alias":"cs_1"}]})");
    // UpdateData replaces the contents instead of merging: an empty box takes lastSeq from 4 to 0
    // and drops the mail.
    box.UpdateData(QV_MailBox{});
    EXPECT_EQ(box.lastSeq, 0);
    EXPECT_TRUE(box.mailList.empty());
}

TEST_F(PlayerStateTest, ExpiredStoredEntriesGoAndOnlyThose) {
    std::int64_t now = At(2024, 3, 10, 12);
    Now(now);
    // Each entry is judged by its own EndDate, not by its Id: one A goes while the other stays.
    // Entries are dropped only when EndDate is below now, so three of the five go and the rest
    // keep their order.
    record.storedData = {{"A", now + 1, 0}, {"A", now - 1, 0}, {"B", now, 0}, {"C", now - 5, 0}, {"C", now - 9, 0}};
    EXPECT_TRUE(record.ResetStoredData());
    ASSERT_EQ(record.storedData.size(), 2u);
    EXPECT_EQ(record.storedData[0].Id, "A");   // the valid A stays
    EXPECT_EQ(record.storedData[0].EndDate, now + 1);
    EXPECT_EQ(record.storedData[1].Id, "B");   // ending at exactly now stays
    // The return value tells whether anything was removed, so a second sweep at the same time
    // reports false.
    EXPECT_FALSE(record.ResetStoredData());

    QV_StoredDataInfo entry;
    entry.NewData("PlatformEvent", 100);
    // NewData stamps the current server time into ExtraData and counts its second argument in days
    // from there.
    EXPECT_EQ(entry.ExtraData, now);
    EXPECT_EQ(entry.EndDate, now + 100 * drift::TicksPerDay);
    record.AddStoredData(entry);
    record.AddStoredData(entry);   // duplicates allowed
    EXPECT_EQ(record.storedData.size(), 4u);
}

TEST_F(PlayerStateTest, TheBattlePassStartsAgainOnlyInANewMonth) {
    data_BattlePassData league, win;
    league.productId = "bp_lp_01";
    win.productId = "bp_wp_01";
    win.type = GameEnums::BattlePassType::WinPoint;
    std::vector<const data_BattlePassData*> defs{&league, &win};

    Now(At(2024, 1, 20));
    // Both dates lie in January, so the pass runs on: 50 points stay, whether or not definitions
    // are given.
    record.battlePassData.ticks = At(2024, 1, 2);
    record.battlePassData.LPPoint = 50;
    record.battlePassData.dataList.push_back({"bp_lp_01", 3, 1});
    EXPECT_FALSE(record.CheckBattlePass(defs));
    EXPECT_FALSE(record.CheckBattlePass({}));
    EXPECT_EQ(record.battlePassData.LPPoint, 50);

    std::int64_t december = At(2024, 12, 5, 8);
    Now(december);
    // This has to come before the successful call. Afterwards ticks would lie in December and the
    // answer would be false for a different reason.
    EXPECT_FALSE(record.CheckBattlePass({}));   // nothing to start with: unchanged
    EXPECT_TRUE(record.CheckBattlePass(defs));
    // The full server time is stored, including the eight hours, not the start of the month.
    EXPECT_EQ(record.battlePassData.ticks, december);
    EXPECT_EQ(record.battlePassData.LPPoint, 0);
    // The list is rebuilt with one row per definition, in their order. Adding to the old row would
    // have given three.
    ASSERT_EQ(record.battlePassData.dataList.size(), 2u);
    EXPECT_EQ(record.battlePassData.dataList[0].id, "bp_lp_01");
    EXPECT_EQ(record.battlePassData.dataList[0].rewardGold, 0);
    EXPECT_EQ(record.battlePassData.dataList[1].id, "bp_wp_01");
}

TEST_F(PlayerStateTest, ATierIsClaimableOnlyWithEnoughPointsAndAClearBit) {
    data_GameData table;
    data_BattlePassData march;
    march.month = 3;
    march.productId = "bp_lp_03";
    table.battlePassDataList.push_back(march);
    // Tiers listed out of order: bit 0 is the lowest condition (30), bit 1 is 60.
    data_BattlePassInfo high, low;
    // The index runs against the condition, so a bit assigned by index or list position instead of
    // by ascending condition would be caught.
    high.index = 1;
    high.condition = 60;
    low.index = 2;
    low.condition = 30;
    table.battlePassLeagueInfoList = {{high, low}, {}, {}};   // rungs only in table 0
    data_GameData::SetLoaded(&table);
    Now(At(2024, 3, 4));
    QV_BattlePassData claims;
    claims.dataList.push_back({"bp_lp_03", 0, 0});
    // 45 points would reach the 30 tier, so the false below comes from table 2 being empty.
    record.battlePassData.LPPoint = 45;
    EXPECT_FALSE(record.CheckNoticeBattlePass(0, claims));   // March reads table 2, as the screen does
    // The table is changed after it was installed, and the next checks see the change because
    // SetLoaded keeps the pointer.
    table.battlePassLeagueInfoList = {{}, {}, {high, low}};
    record.battlePassData.LPPoint = 29;
    EXPECT_FALSE(record.CheckNoticeBattlePass(0, claims));   // below the first condition, nothing claimed
    // Points come from the record and claim bits from the argument. At 45 only bit 0 counts: clear
    // gives true, set on both tracks gives false. At 60 the second tier is reached and its bit 1
    // is still clear, so the answer is true again.
    record.battlePassData.LPPoint = 45;
    EXPECT_TRUE(record.CheckNoticeBattlePass(0, claims));
    claims.dataList[0] = {"bp_lp_03", 1, 1};                 // the 30 tier claimed on both tracks
    EXPECT_FALSE(record.CheckNoticeBattlePass(0, claims));
    record.battlePassData.LPPoint = 60;
    EXPECT_TRUE(record.CheckNoticeBattlePass(0, claims));
    record.battlePassData.WPPoint = 100;
    EXPECT_FALSE(record.CheckNoticeBattlePass(1, claims));   // no win pass this month
    EXPECT_FALSE(record.CheckNoticeBattlePass(0, QV_BattlePassData{}));   // no claim record for the pass
}

TEST_F(PlayerStateTest, MissionsSortByClaimState) {
    data_GameData table;
    table.missionInfoList.push_back({3, "", "", "", 100, 5, 3});
    data_GameData::SetLoaded(&table);
    struct Case {
        int id, value, received, expected;
    };
    // A claimed mission gives its bare id, an unfinished one id + 100 and a finished one id +
    // 1000. Mission 3 finishes at 5 from the table; mission 7 has no row and finishes at 1000. A
    // claim outranks progress, negative progress counts as unfinished, and id 1 gives 10000.
    for (Case c : {Case{1, 0, 0, 10000}, Case{3, 9, 1, 3}, Case{3, 0, 0, 103}, Case{3, -2, 0, 103}, Case{3, 5, 0, 1003},
                   Case{3, 4, 0, 103}, Case{7, 999, 0, 107}, Case{7, 1000, 0, 1007}}) {
        QV_MissionData m{c.id, c.value, 0, c.received};
        EXPECT_EQ(m.Prepriority(), c.expected) << c.id << " " << c.value << " " << c.received;
    }
    // ResetMission builds the list from the installed table, so its single definition yields a
    // single row.
    EXPECT_TRUE(record.ResetMission());
    ASSERT_EQ(record.missionList.size(), 1u);
    EXPECT_EQ(record.missionList[0].id, 3);
}

TEST_F(PlayerStateTest, PlayRecordFlagsPadToThreeWords) {
    PF_PlayRecord& flags = PF_PlayRecord::instance();
    // The list is still empty here, and reading a flag from it gives false. Setting one writes
    // into the shared record, which grows to three words at once.
    EXPECT_FALSE(flags.CheckPlayRecord(PF_PlayRecord::CheckKey::Reward_AR_Mail));
    flags.SetPlayRecord(PF_PlayRecord::CheckKey::Reward_AR_Mail);
    EXPECT_EQ(record.playRecord, (std::vector<int>{1, 0, 0}));
    EXPECT_TRUE(flags.CheckPlayRecord(PF_PlayRecord::CheckKey::Reward_AR_Mail));
    EXPECT_FALSE(flags.CheckPlayRecord(PF_PlayRecord::CheckKey::Max));
}

TEST_F(PlayerStateTest, SeasonClearAndTutorialDone) {
    QV_Data::instance().gameContents.seasonDate = 202405;
    // A season date that differs from the game contents moves the record to the new season and
    // puts maxTier back to 1. The second call finds equal dates and changes nothing.
    record.seasonData = {202404, 4};
    EXPECT_TRUE(record.ResetSeasonData());
    EXPECT_EQ(record.seasonData.seasonDate, 202405);
    EXPECT_EQ(record.seasonData.maxTier, 1);
    EXPECT_FALSE(record.ResetSeasonData());

    record.tutorial = 999;
    EXPECT_FALSE(TutorialControllerEx::TutorialDone());
    record.tutorial = 1000;
    EXPECT_TRUE(TutorialControllerEx::TutorialDone());
    record.playerCarData.Id = "car_005";
    record.exp = 50;
    // Clear zeroes progress but leaves the player's current car alone.
    record.Clear();
    EXPECT_EQ(record.tutorial, 0);
    EXPECT_EQ(record.exp, 0);
    EXPECT_EQ(record.playerCarData.Id, "car_005");
}

TEST_F(PlayerStateTest, StoreRulesForGoldAndLootBoxQuantities) {
    QV_Data& store = QV_Data::instance();
    PF_GamePlay::RaceType = UB_RACE_TYPE::Tournament;
    EXPECT_EQ(store.GetRewardRaceGold(true), 420);
    EXPECT_EQ(store.GetRewardRaceGold(false), 240);
    PF_GamePlay::RaceType = UB_RACE_TYPE::Rally;
    EXPECT_EQ(store.GetRewardRaceGold(true), 0);
    EXPECT_EQ(store.GetDriftGold(100), 0);
    // Back to a race type that pays, so that the zero below can only come from offline mode.
    PF_GamePlay::RaceType = UB_RACE_TYPE::Tournament;
    PF_PlayerData::isOffLineMode = true;
    EXPECT_EQ(store.GetRewardRaceGold(true), 0);
    PF_PlayerData::isOffLineMode = false;

    // With no matching row, the count falls back to 5 and the reverse lookup to id 0.
    EXPECT_EQ(store.GetLBCount(2), 5);
    EXPECT_EQ(store.GetLBQuantityId(10), 0);
    // Rows are id and value, and the later row wins in both directions: id 2 gives 25, not 10, and
    // value 10 gives id 3, not 2.
    store.spinDatas.Quantity = {{2, 10}, {3, 10}, {2, 25}};
    EXPECT_EQ(store.GetLBCount(2), 25);
    EXPECT_EQ(store.GetLBQuantityId(10), 3);
    EXPECT_EQ(store.GetLBCount(9), 5);

    // Before any load every slot holds its built-in default.
    QV_Data::ResetStatics();
    // The reference was taken before ResetStatics and is still read here, so the statics must be
    // reset in place.
    EXPECT_FLOAT_EQ(store.gameContents.DriftToGold, 1.76f);
    EXPECT_EQ(store.gameContents.LBIndex, 6);
    EXPECT_EQ(QV_Data::NITRO_GAUGE_MAX, 1000.0f);
}

TEST_F(PlayerStateTest, GarageUpdatesOnlyOwnedCars) {
    QV_Garage stored;
    stored.carList.push_back({"car_001", 2, 1, 1, 1, 1, 9});
    QV_O_Garage garage;
    garage.To_QV_O_Garage(stored);
    // A car that is not in the garage is ignored, not added.
    garage.UpdateCar(QV_O_CarItem{"car_099", 3, 5, 5, 5, 5, 0});
    ASSERT_EQ(garage.carList.size(), 1u);
    // The working form takes over every field of an owned car, including the star, unlike the
    // stored form below.
    garage.UpdateCar(QV_O_CarItem{"car_001", 3, 5, 4, 3, 2, 1});
    EXPECT_EQ(drift::ToJsonText(garage.To_QV_Garage()),
              R"({"carList":[{"carId":"car_001","star":3,"lvSpeed":5,"lvAccel":4,"lvCharge":3,"lvTank":2,"partsCount":1}]})");
    stored.UpdateCar(QV_CarItem{"car_001", 3, 7, 7, 7, 7, 0});
    EXPECT_EQ(stored.carList[0].star, 2);   // the stored form keeps its star
    EXPECT_EQ(stored.carList[0].lvSpeed, 7);
}

} // namespace

namespace {

TEST(ServerClockTest, BackendTimePlusWholeSecondsOfRealTimePlusTheShift) {
    drift::ProcessReset::Run();
    // The fake clock has to be in place before the real-time origin is taken, or the origin would
    // come from the machine's clock.
    drift::Clock::SetFake(0);
    drift::Time::ResetRealtimeOrigin();
    drift::Engine::StepFrame();
    std::int64_t synced = *drift::Calendar::ToTicks(2024, 12, 31, 23, 59, 58);
    ServerClock::Synchronise(synced);
    drift::Clock::Advance(2.7);
    drift::Engine::StepFrame();
    // 2.7 seconds count as 2, since the fraction is dropped. That moves 23:59:58 exactly to
    // midnight, so year and day of year both roll over.
    EXPECT_EQ(ServerClock::ServerTime(), synced + 2 * drift::TicksPerSecond);
    EXPECT_EQ(ServerClock::ServerDateTime().year, 2025);
    EXPECT_EQ(ServerClock::ServerDateTime().dayOfYear, 1);
    ServerClock::_modifiedTick = drift::TicksPerDay;
    EXPECT_EQ(ServerClock::ServerDateTime().dayOfYear, 2);
    // This test has no fixture, so it must end the fake clock itself before later tests run.
    drift::Clock::Reset();
    drift::ProcessReset::Run();
}

} // namespace
