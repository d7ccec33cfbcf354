/*
 * Checks the race state that PF_GamePlay keeps in statics and the RecordingData it hands around.
 * The state tests store recordings through the update calls and read them back by track key or
 * from the single slots, comparing pointers to tell the same object from a copy. The RecordingData
 * tests need no fixture, since they work on local values: defaults, deep copy and the JSON form.
 */
#include <gtest/gtest.h>

#include <memory>

#include "backend/gameplay/PF_GamePlay.h"

namespace {
// The statics outlive a test, so they are reset before each one to give known defaults and after
// it to leave nothing for the next.
class PF_GamePlayTest : public ::testing::Test {
protected:
    void SetUp() override { PF_GamePlay::ResetStatics(); }
    void TearDown() override { PF_GamePlay::ResetStatics(); }

    // Builds a recording with a single default frame, so its frame list is not empty; the name and
    // time tell one run from another.
    static PF_GamePlay::Recording Run(const std::string& name, float totalTime) {
        auto r = std::make_shared<RecordingData>();
        r->displayName = name;
        r->totalTime = totalTime;
        r->frames.push_back(InputInfo{});
        return r;
    }
};
} // namespace

TEST_F(PF_GamePlayTest, StartsAsARankedRaceWithNoLaps) {
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Tournament);
    EXPECT_EQ(PF_GamePlay::RaceResult, UB_RACE_RESULT::None);
    EXPECT_EQ(PF_GamePlay::RaceResultForGold, UB_RACE_RESULT::None);
    EXPECT_EQ(PF_GamePlay::RaceResult_LP_Point, 0);
    EXPECT_EQ(PF_GamePlay::maxLapCount, 0);
    EXPECT_EQ(PF_GamePlay::selectedTrackKey, 0);
    for (bool flag : {PF_GamePlay::NeedUpdate_LeaderBoard, PF_GamePlay::NeedUpdate_PlayerData, PF_GamePlay::isRaceTime,
                      PF_GamePlay::isWin, PF_GamePlay::isRestart, PF_GamePlay::isLoadingInprogress,
                      PF_GamePlay::reservePacket.showBusy, PF_GamePlay::reservePacket.playData})
        EXPECT_FALSE(flag);
    // Reading a key that was never stored gives null, as do the single slots before their first
    // update.
    EXPECT_EQ(PF_GamePlay::RecordingDataMine(0), nullptr);
    EXPECT_EQ(PF_GamePlay::RecordingDataRally(0), nullptr);
    EXPECT_EQ(PF_GamePlay::RecordingDataGhost(), nullptr);
    EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor(), nullptr);
    EXPECT_EQ(PF_GamePlay::RecordingDataTutorial(), nullptr);
}

TEST_F(PF_GamePlayTest, ResetDataEmptiesOnlyTheOwnAndRallyMaps) {
    auto ghost = Run("ghost", 60), rival = Run("rival", 61), tutorial = Run("tutorial", 62);
    PF_GamePlay::UpdateRecordingDataMine(3, Run("mine", 63));
    PF_GamePlay::UpdateRecordingDataExplore(3, Run("rally", 64));
    PF_GamePlay::UpdateRecordingDataGhost(ghost);
    PF_GamePlay::UpdateRecordingDataCompetitor(rival);
    PF_GamePlay::UpdateRecordingDataTutorial(tutorial);
    // Each value set from here on differs from its default, so a ResetData that touched it would
    // be noticed. The two results also differ from each other, which would expose a mix-up between
    // them.
    PF_GamePlay::RaceType = UB_RACE_TYPE::Rally;
    PF_GamePlay::RaceResult = UB_RACE_RESULT::Win_MySelf;
    PF_GamePlay::RaceResultForGold = UB_RACE_RESULT::Win_Rival;
    PF_GamePlay::selectedTrackKey = 3;
    PF_GamePlay::maxLapCount = 2;
    PF_GamePlay::isWin = PF_GamePlay::isRestart = PF_GamePlay::isLoadingInprogress = true;
    PF_GamePlay::NeedUpdate_LeaderBoard = true;
    PF_GamePlay::reservePacket.showBusy = true;

    PF_GamePlay::ResetData();

    EXPECT_EQ(PF_GamePlay::RecordingDataMine(3), nullptr);
    EXPECT_EQ(PF_GamePlay::RecordingDataRally(3), nullptr);
    // Pointer equality: the slots must still hold the very objects stored above, not equal copies.
    EXPECT_EQ(PF_GamePlay::RecordingDataGhost(), ghost);
    EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor(), rival);
    EXPECT_EQ(PF_GamePlay::RecordingDataTutorial(), tutorial);
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Rally);
    EXPECT_EQ(PF_GamePlay::RaceResult, UB_RACE_RESULT::Win_MySelf);
    EXPECT_EQ(PF_GamePlay::RaceResultForGold, UB_RACE_RESULT::Win_Rival);
    EXPECT_EQ(PF_GamePlay::selectedTrackKey, 3);
    EXPECT_EQ(PF_GamePlay::maxLapCount, 2);
    EXPECT_TRUE(PF_GamePlay::isWin && PF_GamePlay::isRestart && PF_GamePlay::isLoadingInprogress);
    EXPECT_TRUE(PF_GamePlay::NeedUpdate_LeaderBoard);
    EXPECT_TRUE(PF_GamePlay::reservePacket.showBusy);
}

TEST_F(PF_GamePlayTest, LaterRecordingOfATrackReplacesTheEarlier) {
    auto first = Run("first", 70), second = Run("second", 69);
    PF_GamePlay::UpdateRecordingDataMine(5, first);
    PF_GamePlay::UpdateRecordingDataMine(5, second);
    // One recording may sit under several keys: `first` is replaced under 5 but stays reachable
    // under 6.
    PF_GamePlay::UpdateRecordingDataMine(6, first);
    EXPECT_EQ(PF_GamePlay::RecordingDataMine(5), second);
    EXPECT_EQ(PF_GamePlay::RecordingDataMine(6), first);
    EXPECT_EQ(PF_GamePlay::RecordingDataMine(7), nullptr);
    // The rally map is its own.
    EXPECT_EQ(PF_GamePlay::RecordingDataRally(5), nullptr);
}

TEST_F(PF_GamePlayTest, StateHoldsTheSameRecordingItWasGiven) {
    // Screens hand the race state shared recordings: what the race reads is what the lobby stored.
    auto rival = Run("rival", 55);
    PF_GamePlay::UpdateRecordingDataCompetitor(rival);
    // Changed through the caller's pointer after storing. Had the state taken a copy, the read
    // below would give the default 0 instead of 42.
    rival->record = 42;
    EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor()->record, 42);
}

TEST(RecordingDataTest, NewRecordingHasLevelOneAndNothingElse) {
    RecordingData r;
    // Levels start at 1, not 0, and a recording read from JSON without them relies on that.
    EXPECT_EQ(r.lvSpeed, 1);
    EXPECT_EQ(r.lvAccel, 1);
    EXPECT_TRUE(r.carId.empty() && r.displayName.empty() && r.frames.empty());
    EXPECT_EQ(r.totalTime, 0);
    EXPECT_EQ(r.record, 0);
    EXPECT_EQ(r.version, 0);
}

TEST(RecordingDataTest, DeepCopyHasItsOwnFramesList) {
    RecordingData r;
    r.carId = "car_01";
    // 61.5 and 0.5 are exact in binary floating point, so the copies can be compared with plain
    // equality.
    r.totalTime = 61.5f;
    r.frames = {InputInfo{}, InputInfo{}};
    r.frames[0].t = 0.5f;
    r.frames[0].i = 1;
    auto copy = r.DeepCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->carId, "car_01");
    EXPECT_EQ(copy->totalTime, 61.5f);
    ASSERT_EQ(copy->frames.size(), 2u);
    EXPECT_EQ(copy->frames[0].t, 0.5f);
    copy->frames.clear(); // what the race audit event does to its copies
    // Clearing the copy leaves both frames here; a list shared between the two would now have size
    // 0.
    EXPECT_EQ(r.frames.size(), 2u);
}

TEST(RecordingDataTest, JsonKeepsTheKeysInOrder) {
    RecordingData r;
    r.carId = "c";
    r.frames.resize(1);
    // 0.1 has no exact float value, yet it must be written as 0.1 and not with the extra digits
    // that widening to double would show.
    r.frames[0].t = 0.1f;
    r.frames[0].i = 2;
    r.frames[0].d = 1.25f;
    // The whole text is compared, so key order counts, as does the number form: a zero float is
    // written 0.0, a zero integer 0.
    EXPECT_EQ(drift::ToJsonText(r),
              R"({"totalTime":0.0,"carId":"c","lvSpeed":1,"lvAccel":1,"record":0,"version":0,"displayName":"","frames":[{"t":0.1,"i":2,"d":1.25}]})");
    // Reading is lenient about keys: the unknown "extra" is skipped, and the absent lvSpeed keeps
    // its default 1.
    auto back = drift::FromJsonText<RecordingData>(R"({"carId":"x","frames":[{"t":2.5,"i":3}],"extra":1})");
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Value().carId, "x");
    EXPECT_EQ(back.Value().lvSpeed, 1);
    ASSERT_EQ(back.Value().frames.size(), 1u);
    EXPECT_EQ(back.Value().frames[0].i, 3);
    // A value of the wrong kind is not forgiven: text where the frame list belongs fails the whole
    // parse instead of giving an empty list.
    EXPECT_FALSE(drift::FromJsonText<RecordingData>(R"({"frames":"nope"})").Ok());
}
