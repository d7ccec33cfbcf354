// The replay stepper's file and its pairing of bot accounts with recordings.
#include "BotsFixture.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "tools/bots/RecodingFile.h"

using drift::KeyedSaveFile;

namespace {

// Users and Recordings each write a complete list under its own key of the same file, so either
// can be left out to test a missing one.
class StepperFileTest : public BotsTest {
protected:
    void Users(int n) {
        FileUserData users;
        for (int k = 0; k < n; ++k) users.userList.push_back({"PF" + std::to_string(k), " Bot" + std::to_string(k)});
        ASSERT_TRUE(KeyedSaveFile::Save(RecodingFile::TAG_USER, users, file.FullPath()));
    }
    void Recordings(const std::string& key, int n) {
        FileRecodingData data;
        data.trackInfo = key;
        // Consecutive records make the position readable from the result: record 800003 can only
        // be entry 3.
        for (int k = 0; k < n; ++k) data.recodingList.push_back(Run(800000 + k));
        ASSERT_TRUE(KeyedSaveFile::Save(key, data, file.FullPath()));
    }
    RecodingFile file;
};

} // namespace

TEST_F(StepperFileTest, ThreeUsersAndFiveRecordingsGiveThreePairsThenRunOutWithTheIndicesStored) {
    Users(3);
    Recordings("ScKVD_011", 5);
    // One step object is kept through all calls, because it moves on from the pair it took last. A
    // fresh one starts from the indices stored in the file.
    ReplayStep step;
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(step.LoadReplayData(file, "ScKVD_011")) << k;
        ASSERT_TRUE(step.recording);
        EXPECT_EQ(step.recording->record, 800000 + k);
        EXPECT_EQ(step.playfabId, "PF" + std::to_string(k));
        EXPECT_EQ(step.displayName, " Bot" + std::to_string(k));
    }
    // The users run out before the recordings do. The recording index had already moved on to 3,
    // while the user index stays at 2, the last valid entry.
    EXPECT_FALSE(step.LoadReplayData(file, "ScKVD_011"));
    EXPECT_FALSE(step.recording);
    EXPECT_EQ(file.GetFileUserData()->useIndex, 2);
    EXPECT_EQ(file.GetFileRecodingData("ScKVD_011").useIndex, 3);
    // Running out is a normal end and gives no message, unlike a missing or empty list.
    EXPECT_TRUE(Toasts().empty());

    // Starting from the stored 3 and 2, the new step pairs recording 800003 with PF2, so that user
    // is taken a second time.
    ReplayStep later; // a later run retakes the stored entries first
    ASSERT_TRUE(later.LoadReplayData(file, "ScKVD_011"));
    EXPECT_EQ(later.recording->record, 800003);
    EXPECT_EQ(later.playfabId, "PF2");
}

TEST_F(StepperFileTest, MissingOrEmptyListsToastAndTakeNothing) {
    struct Case {
        const char* what;
        int users;      // -1: no "TagUser"
        int recordings; // -1: no track key
    };
    for (Case c : {Case{"no file", -1, -1}, Case{"no users", -1, 3}, Case{"empty users", 0, 3}, Case{"no recordings", 3, -1},
                   Case{"empty recordings", 3, 0}}) {
        // Clears what the previous case wrote, or its lists would stand in for the ones this case
        // leaves out.
        KeyedSaveFile::DeleteFile(RecodingFile::File);
        if (c.users >= 0) Users(c.users);
        if (c.recordings >= 0) Recordings("ScKVD_011", c.recordings);
        // Toasts pile up over the cases, so only the increase counts. It must be exactly one, even
        // when both lists are missing.
        const size_t before = Toasts().size();
        ReplayStep step;
        EXPECT_FALSE(step.LoadReplayData(file, "ScKVD_011")) << c.what;
        EXPECT_FALSE(step.recording) << c.what;
        EXPECT_EQ(Toasts().size(), before + 1) << c.what;
    }
}

TEST_F(StepperFileTest, FileRecordsReadBackWithDefaultsAndSaveReplayDropsOtherVersions) {
    // An unknown track gives a record that already carries the requested key, whereas missing
    // users give an empty result that must be tested before use.
    FileRecodingData none = file.GetFileRecodingData("ScKVD_031");
    EXPECT_EQ(none.trackInfo, "ScKVD_031");
    EXPECT_TRUE(none.recodingList.empty());
    EXPECT_EQ(file.ReadData("ScKVD_031"), "");
    EXPECT_FALSE(file.GetFileUserData());

    RecordingData old = Run(900001);
    // This version differs from the one the other runs carry, so the recording must not be in the
    // list at the end.
    old.version = 2;
    file.SaveReplay("ScKVD_031", Run(900002));
    file.SaveReplay("ScKVD_031", old);
    file.SaveReplay("ScKVD_031", Run(900003));
    RecordingData replaced = Run(900002, "car_002");
    // An equal record is taken out and the new one added at the end. That is why 900003 comes
    // first and 900002, now with car_002, second.
    file.SaveReplay("ScKVD_031", replaced);
    FileRecodingData data = file.GetFileRecodingData("ScKVD_031");
    ASSERT_EQ(data.recodingList.size(), 2u);
    EXPECT_EQ(data.recodingList[0].record, 900003);
    EXPECT_EQ(data.recodingList[1].record, 900002);
    EXPECT_EQ(data.recodingList[1].carId, "car_002");
    EXPECT_EQ(data.useIndex, 0);
}

TEST_F(StepperFileTest, TheBuiltInUsersAreTheFirstTwentyFiveBotsTheContentSeeds) {
    file.InitUserData();
    auto users = file.GetFileUserData();
    ASSERT_TRUE(users);
    EXPECT_EQ(users->useIndex, 0);
    // The size is asserted first because front() and back() need a list that is not empty.
    ASSERT_EQ(users->userList.size(), 25u);
    EXPECT_EQ(users->userList.front().playfabId, "bot-001");
    EXPECT_EQ(users->userList.front().displayName, "Pebbles#US");
    EXPECT_EQ(users->userList.back().playfabId, "bot-025");
}
