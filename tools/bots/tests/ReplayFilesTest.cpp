// The bots' replay files, the driver database and its builder.
#include <filesystem>

#include "BotsFixture.h"
#include "platform/fs/File.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/random/Random.h"

using drift::KeyedSaveFile;

namespace {

class ReplayFilesTest : public BotsTest {
protected:
    AIRecordingFile Tool(const std::string& name) const { return {AIRecordingFile::PathType::Tool, name}; }
};

} // namespace

TEST_F(ReplayFilesTest, AddingRecordingsKeysThemByRecordBlanksTheStoredNameAndToastsTheCount) {
    const AIRecordingFile file = Tool("/RecordingData.bytes");
    // Reading a file that has not been written yet gives an empty set with a blank name instead of
    // failing.
    AIRecording none = bot_files::Read(file, "ScKVD_011");
    EXPECT_EQ(none.trackName, "");
    EXPECT_TRUE(none.dicRecording.empty());

    RecordingData mine = Run(501000, "car_001", "Me#KR");
    EXPECT_EQ(bot_files::SaveReplay(file, "ScKVD_011", mine), 1);
    EXPECT_EQ(mine.displayName, "Me#KR"); // the caller's copy keeps its name
    ASSERT_EQ(Toasts().size(), 1u);
    EXPECT_EQ(Toasts()[0], "트랙 :ScKVD_011 리플레이 저장 개수  = 1");

    // Record 501000 is already a key in the set, so the count stays at 1. The car id read back
    // further down tells that the newer recording won.
    RecordingData again = Run(501000, "car_002", "Other#GB"); // an equal record replaces
    EXPECT_EQ(bot_files::SaveReplay(file, "ScKVD_011", again), 1);
    EXPECT_EQ(bot_files::SaveReplay(file, "ScKVD_011", Run(502000)), 2);
    EXPECT_EQ(Toasts().back(), "트랙 :ScKVD_011 리플레이 저장 개수  = 2");

    AIRecording set = bot_files::Read(file, "ScKVD_011");
    EXPECT_EQ(set.trackName, "ScKVD_011");
    ASSERT_EQ(set.dicRecording.size(), 2u);
    EXPECT_EQ(set.dicRecording.at("501000").carId, "car_002");
    EXPECT_EQ(set.dicRecording.at("501000").displayName, "");
    // Another track in the same file is still empty, because sets are stored under their track's
    // key.
    EXPECT_TRUE(bot_files::Read(file, "ScKVD_021").dicRecording.empty());
}

TEST_F(ReplayFilesTest, RecordingsTheBoundedReaderRefusesAreLeftOutOfTheirSet) {
    const AIRecordingFile file = Tool("/RecordingData_RawEdited.bytes");
    drift::Json good = drift::ToJson(Run(600100));
    drift::Json unknownCar = drift::ToJson(Run(600200, "car_999"));
    drift::Json badEvent = drift::ToJson(Run(600300));
    // One event index in one frame is enough to have the whole recording refused.
    badEvent["frames"][0]["i"] = 9;
    drift::Json notARecording = "frames";
    // Of the four entries only 600100 may survive: 600200 names an unknown car, 600300 carries the
    // bad event, and 600400 is a string where an object belongs.
    drift::Json set = {{"trackName", "ScKVD_011"},
                       {"dicRecording", {{"600100", good}, {"600200", unknownCar}, {"600300", badEvent}, {"600400", notARecording}}}};
    // The set is saved as ready-made JSON text because three of its entries could not be expressed
    // as RecordingData objects.
    ASSERT_TRUE(KeyedSaveFile::Save("ScKVD_011", drift::DumpJson(set), file.FullPath()));
    // Text that is not JSON costs the whole set, its track name included, whereas a bad entry
    // above costs only itself.
    KeyedSaveFile::Save("ScKVD_021", "{not json", file.FullPath());

    AIRecording read = bot_files::Read(file, "ScKVD_011");
    EXPECT_EQ(read.trackName, "ScKVD_011");
    ASSERT_EQ(read.dicRecording.size(), 1u);
    EXPECT_EQ(read.dicRecording.count("600100"), 1u);
    AIRecording broken = bot_files::Read(file, "ScKVD_021");
    EXPECT_TRUE(broken.dicRecording.empty());
    EXPECT_EQ(broken.trackName, "");
}

namespace {

// Tests write the builder's two inputs with RecordPlay and Drivers, run OnClickLoad, then read the
// results back from disk. Both inputs must be in place before OnClickLoad is called.
class BuilderTest : public ReplayFilesTest {
protected:
    void SetUp() override {
        ReplayFilesTest::SetUp();
        builderGo = drift::GameObject::Create("Builder");
        builder = builderGo->AddComponent<RecordingData_DB_Builder>();
    }
    // The record-play file with these runs on one track.
    void RecordPlay(const std::string& track, const std::vector<RecordingData>& runs) {
        AIRecording set{track, {}};
        // The key is the record as text. Since emplace keeps the first of two equal keys, runs
        // passed in here need different records to be counted separately.
        for (const RecordingData& r : runs) set.dicRecording.emplace(std::to_string(r.record), r);
        ASSERT_TRUE(Tool("/RecordingData_RecordPlay.bytes").SaveRecordingSet(track, set));
    }
    void Drivers(const std::vector<AIDriver>& drivers) {
        AIDriverController& c = AIDriverController::instance();
        // The controller is a shared instance, so its container is emptied first. Otherwise
        // drivers from an earlier call in the same test would be written again.
        c.driverContainer = {};
        for (const AIDriver& d : drivers) c.driverContainer.driverList[d.playFabId] = d;
        ASSERT_TRUE(c.WriteDriverData());
    }
    static AIDriverContainer ReadDb() {
        // Reads the file and not the builder's memory, so the assertions see what was really
        // stored. A missing key gives an empty container.
        return KeyedSaveFile::Load<AIDriverContainer>("Driver", RecordingData_DB_Builder::DriverDbFile, AIDriverContainer{});
    }
    drift::GameObject* builderGo = nullptr;
    RecordingData_DB_Builder* builder = nullptr;
};

} // namespace

TEST_F(BuilderTest, DriversOfTheDriverDatabaseGetDisjointSetsOfTheirOwnCarMarkedWithTheirIds) {
    // Four of the five runs belong to car_001. With two drivers and a limit of two each, 2 x 2
    // uses up exactly those four, so any overlap between the drivers would show.
    RecordPlay("ScKVD_011", {Run(700001), Run(700002), Run(700003, "car_002"), Run(700004), Run(700005)});
    Drivers({AIDriver("PFA", "Alpha", "car_001"), AIDriver("PFB", "Bravo", "car_001")});
    builder->MAX_RACE_RECORD = 2;
    // A fixed seed makes the split repeatable, yet the checks depend only on the sizes and on the
    // sets being disjoint, not on which run went to whom.
    drift::Random::Seed(7);
    builder->OnClickLoad();

    AIDriverContainer db = ReadDb();
    ASSERT_EQ(db.driverList.size(), 2u);
    const auto& a = db.driverList.at("PFA").dicTrackRecording.at("ScKVD_011");
    const auto& b = db.driverList.at("PFB").dicTrackRecording.at("ScKVD_011");
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 2u);
    for (int v : a) EXPECT_EQ(std::count(b.begin(), b.end(), v), 0) << v;
    // A track without candidates still has an entry in the driver's table, with an empty list.
    // Without the entry, at() would throw.
    EXPECT_TRUE(db.driverList.at("PFA").dicTrackRecording.at("ScKVD_021").empty()); // no candidates there

    AIRecording assigned = bot_files::Read(Tool("/RecordingData_DB.bytes"), "ScKVD_011");
    // Two runs for each of two drivers make four. The display name of each stored run holds the id
    // of the driver it was given to, which ties both files together.
    ASSERT_EQ(assigned.dicRecording.size(), 4u);
    EXPECT_EQ(assigned.dicRecording.count("700003"), 0u); // another car
    for (int v : a) EXPECT_EQ(assigned.dicRecording.at(std::to_string(v)).displayName, "PFA");
    for (int v : b) EXPECT_EQ(assigned.dicRecording.at(std::to_string(v)).displayName, "PFB");
    EXPECT_FALSE(KeyedSaveFile::KeyExists("ScKVD_021", "/RecordingData_DB.bytes")); // no set for an empty track
}

TEST_F(BuilderTest, WithFiveAllowedEveryCandidateIsGivenAndAnEmptyDatabaseWritesAnEmptyContainer) {
    // MAX_RACE_RECORD keeps its default here. Four candidates stay under the five allowed, so the
    // one driver gets them all.
    RecordPlay("ScKVD_011", {Run(710001), Run(710002), Run(710003), Run(710004)});
    Drivers({AIDriver("PFA", "Alpha", "car_001")});
    builder->OnClickLoad();
    EXPECT_EQ(ReadDb().driverList.at("PFA").dicTrackRecording.at("ScKVD_011").size(), 4u);

    Drivers({});
    // The file left by the first build is removed, so that its absence at the end proves the
    // second build wrote no recordings. The driver key, in contrast, must be written even when
    // empty, or PFA would remain in it.
    std::filesystem::remove(folder.path() / "RecordingData_DB.bytes");
    builder->OnClickLoad();
    EXPECT_TRUE(KeyedSaveFile::KeyExists("Driver", RecordingData_DB_Builder::DriverDbFile));
    EXPECT_TRUE(ReadDb().driverList.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "RecordingData_DB.bytes"));
}

TEST_F(BuilderTest, ShufflingNoneOrOneValueChangesNothing) {
    // A list of none or one has nothing to swap with, so these are the sizes at which a wrong
    // index range in the shuffle would show.
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{42}}) {
        const std::vector<int> before = list;
        RecordingData_DB_Builder::ShuffleRecord(list);
        EXPECT_EQ(list, before);
    }
}

TEST_F(BuilderTest, TheDriverFileHoldsOnlyItsKeyAndAFailedWriteKeepsTheOldFile) {
    // An unrelated key is planted first. Writing the drivers replaces the file's whole content, so
    // the key must be gone afterwards.
    KeyedSaveFile::Save("Stale", 1, AIDriverController::File);
    Drivers({AIDriver("PFA", "Alpha", "car_001")});
    EXPECT_FALSE(KeyedSaveFile::KeyExists("Stale", AIDriverController::File));

    AIDriverController& c = AIDriverController::instance();
    c.driverContainer.driverList["PFB"] = AIDriver("PFB", "Bravo", "car_002");
    // PFB exists in memory only when the write fails. Loading again replaces memory with the file,
    // so finding PFA alone shows that the old content survived the failure.
    drift::File::FailNextWriteForTests();
    EXPECT_FALSE(c.WriteDriverData());
    c.LoadDriverData();
    ASSERT_EQ(c.driverContainer.driverList.size(), 1u);
    EXPECT_EQ(c.driverContainer.driverList.at("PFA").dicTrackRecording.at("ScKVD_041"), (std::vector<int>{4011, 4012, 4013}));
}
