/*
 * Tests the preferences store and the keyed save files against real files in a temporary folder.
 * The fixture gives each test its own data and content folders and resets the store, so a test
 * reads back only what it put there. The tests write, reread or damage files on disk, then check
 * both the values and what is reported. Failures come from File::FailNextWriteForTests, or from
 * files and folders placed where a write or a rename needs the name free.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/prefs/Preferences.h"
#include "platform/trace/Trace.h"

namespace fs = std::filesystem;
using drift::KeyedSaveFile;
using drift::Preferences;
using drift::SaveLocation;

namespace {

// A small nested record, a list of cars inside a garage, that shows a save file can carry
// structured values and not just single ones.
struct QV_CarItem {
    std::string carId;
    int star = 1;
};
DRIFT_RECORD(QV_CarItem, carId, star)

struct QV_Garage {
    std::vector<QV_CarItem> cars;
};
DRIFT_RECORD(QV_Garage, cars)

class PrefsTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and not a literal.
        std::string pattern = (fs::temp_directory_path() / "drift-prefs-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        drift::Folders::SetPersistentDataPath(dir / "data");
        drift::Folders::SetContentRoot(dir / "content");
        // The store loads on first use after a reset, so resetting once the folders are set makes
        // it read from this test's folder and not the previous one's.
        Preferences::Reset();
    }
    void TearDown() override {
        // The store is emptied before the folder is deleted, so no values from this test stay in
        // memory for the next one.
        Preferences::Reset();
        drift::Folders::Reset();
        fs::remove_all(dir);
    }
};

} // namespace

TEST_F(PrefsTest, PreferencesSurviveAReopen) {
    EXPECT_TRUE(Preferences::SetInt("TutorialMain", 3));
    EXPECT_TRUE(Preferences::SetFloat("Music", 0.1f));
    EXPECT_TRUE(Preferences::SetFloat("Sound", 1.0f));
    EXPECT_TRUE(Preferences::SetString("Language", "Korean"));
    EXPECT_TRUE(Preferences::SetString("Gone", "x"));
    EXPECT_TRUE(Preferences::DeleteKey("Gone"));

    // Without the reload the checks below would be answered from memory and would prove nothing
    // about the file.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("TutorialMain", 1), 3);
    EXPECT_EQ(Preferences::GetFloat("Music"), 0.1f);
    // A whole number such as 1.0 could come back from JSON as an integer, and the type check would
    // then answer the default 0.
    EXPECT_EQ(Preferences::GetFloat("Sound"), 1.0f); // stays a float through the file
    EXPECT_EQ(Preferences::GetString("Language"), "Korean");
    EXPECT_FALSE(Preferences::HasKey("Gone"));
    // This key was never set, so the default 1 comes back.
    EXPECT_EQ(Preferences::GetInt("TutorialSub", 1), 1);
    EXPECT_EQ(Preferences::GetInt("Language", 7), 7); // another type answers the default
    EXPECT_EQ(Preferences::GetFloat("TutorialMain", 2.0f), 2.0f);

    EXPECT_TRUE(Preferences::DeleteAll());
    // Reloading shows that DeleteAll emptied the file too, not just the values in memory.
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("TutorialMain"));
}

TEST_F(PrefsTest, CorruptPreferencesAreReportedAndKeptAside) {
    // The JSON stops after the comma, so parsing fails even though the entry for "a" is complete;
    // the store takes nothing from it and GetInt answers 5.
    ASSERT_TRUE(drift::File::WriteAtomic(dir / "data" / "prefs.json", "{\"a\": 1,"));
    EXPECT_EQ(Preferences::GetInt("a", 5), 5);
    EXPECT_NE(Preferences::LastError().find("corrupt"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.json.corrupt"));
    // A successful write clears the error left by the load, which the next line checks.
    EXPECT_TRUE(Preferences::SetInt("a", 2));
    EXPECT_EQ(Preferences::LastError(), "");
}

TEST_F(PrefsTest, ACorruptFileThatCannotBeMovedAsideIsReported) {
    // The test counts warnings, so the trace has to start empty; echo is off to keep the expected
    // warnings out of the output.
    drift::Trace::Reset();
    drift::Trace::SetEcho(false);
    ASSERT_TRUE(drift::File::WriteAtomic(dir / "data" / "prefs.json", "{\"a\": 1,"));
    // A folder with something in it where the aside copy would go: the rename fails.
    ASSERT_TRUE(drift::File::WriteAtomic(dir / "data" / "prefs.json.corrupt" / "occupied", "x"));
    EXPECT_EQ(Preferences::GetInt("a", 5), 5);
    auto warnings = drift::Trace::Warnings();
    // One warning is for the corrupt content and one for the failed move, in that order; ASSERT
    // stops the test here before the indexing below could run past the end.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("corrupt preferences"), std::string::npos);
    EXPECT_NE(warnings[1].find("not moved aside"), std::string::npos);
    drift::Trace::Reset();
}

TEST_F(PrefsTest, FailedPreferenceWriteIsReported) {
    ASSERT_TRUE(Preferences::SetInt("kept", 1));
    // Makes the next file write fail, so SetInt changes the value in memory but not on disk.
    drift::File::FailNextWriteForTests();
    EXPECT_FALSE(Preferences::SetInt("lost", 2));
    EXPECT_FALSE(Preferences::LastError().empty());
    // Rereading discards what was held only in memory and shows that the failed write left the
    // earlier file with "kept" intact.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("kept"), 1);
}

TEST_F(PrefsTest, KeyedFilesSurviveAReopen) {
    // A record, a string and a number go into one file under separate keys, so each later save
    // must keep the entries already there.
    QV_Garage garage{{{"car_01", 3}, {"car_07", 5}}};
    ASSERT_TRUE(KeyedSaveFile::Save("Garage", garage, "Garage.bytes"));
    ASSERT_TRUE(KeyedSaveFile::Save("Note", "plain text", "Garage.bytes"));
    ASSERT_TRUE(KeyedSaveFile::Save("Count", 12, "Garage.bytes"));

    EXPECT_TRUE(KeyedSaveFile::KeyExists("Garage", "Garage.bytes"));
    EXPECT_FALSE(KeyedSaveFile::KeyExists("Other", "Garage.bytes"));
    // TryLoad returns the error when it fails, while Load below hides it behind the default value.
    auto loaded = KeyedSaveFile::TryLoad<QV_Garage>("Garage", "Garage.bytes");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error().Text();
    ASSERT_EQ(loaded->cars.size(), 2u);
    EXPECT_EQ(loaded->cars[1].star, 5);
    EXPECT_EQ(KeyedSaveFile::Load<std::string>("Note", "Garage.bytes", ""), "plain text");
    EXPECT_EQ(KeyedSaveFile::Load<int>("Count", "Garage.bytes", 0), 12);
    EXPECT_EQ(KeyedSaveFile::Load<int>("Missing", "Garage.bytes", -1), -1);
    EXPECT_EQ(KeyedSaveFile::Load<int>("Note", "Garage.bytes", -1), -1); // wrong shape

    // Removing one key must leave the others, which the check on "Count" confirms; DeleteFile then
    // removes the whole file.
    ASSERT_TRUE(KeyedSaveFile::DeleteKey("Note", "Garage.bytes"));
    EXPECT_FALSE(KeyedSaveFile::KeyExists("Note", "Garage.bytes"));
    EXPECT_TRUE(KeyedSaveFile::KeyExists("Count", "Garage.bytes"));
    ASSERT_TRUE(KeyedSaveFile::DeleteFile("Garage.bytes"));
    EXPECT_FALSE(KeyedSaveFile::FileExists("Garage.bytes"));
}

TEST_F(PrefsTest, ASaveFileNamedFromTheRootLivesInTheDataFolder) {
    // The game's names start with "/" ("/Driver.bytes"): they mean the data folder, not the root.
    EXPECT_EQ(KeyedSaveFile::PathOf("/Driver.bytes", drift::SaveLocation::PersistentData), dir / "data" / "Driver.bytes");
    // A full path that already lies in the data folder is kept as it is, without the folder being
    // put in front a second time.
    const fs::path inside = dir / "data" / "Other.bytes";
    EXPECT_EQ(KeyedSaveFile::PathOf(inside.string(), drift::SaveLocation::PersistentData), inside);
    ASSERT_TRUE(KeyedSaveFile::Save("Driver", 3, "/Driver.bytes"));
    EXPECT_TRUE(fs::exists(dir / "data" / "Driver.bytes"));
    EXPECT_TRUE(KeyedSaveFile::KeyExists("Driver", "/Driver.bytes"));
}

TEST_F(PrefsTest, FailedKeyedWriteLeavesTheOldFileWhole) {
    ASSERT_TRUE(KeyedSaveFile::Save("Garage", "old", "Garage.bytes"));
    // The whole text is kept, so the later comparison would notice a half-written file as well as
    // a changed value.
    std::string before = drift::File::ReadText(dir / "data" / "Garage.bytes").Value();

    drift::File::FailNextWriteForTests();
    drift::FileStatus status = KeyedSaveFile::Save("Garage", "new", "Garage.bytes");
    EXPECT_FALSE(status.Ok());
    EXPECT_EQ(drift::File::ReadText(dir / "data" / "Garage.bytes").Value(), before);
    EXPECT_EQ(KeyedSaveFile::Load<std::string>("Garage", "Garage.bytes", ""), "old");

    // A folder that cannot be created (a file is in its place).
    ASSERT_TRUE(drift::File::WriteAtomic(dir / "data" / "ES", "x"));
    // "ES" is now a plain file, so it cannot also be the folder that "ES/Inner.bytes" needs, and
    // the save reports failure.
    EXPECT_FALSE(KeyedSaveFile::Save("k", 1, "ES/Inner.bytes").Ok());
}

TEST_F(PrefsTest, ResourcesAreReadOnlyAndCorruptFilesAreReported) {
    // The value of "GameContents" is itself JSON text inside a string; Load must return that text
    // unescaped and not parse it into an object.
    ASSERT_TRUE(drift::File::WriteAtomic(dir / "content" / "Resources" / "ES" / "Title.bytes",
                                         R"({"GameContents": "{\"a\":1}", "CarStats": [1, 2]})"));
    EXPECT_EQ(KeyedSaveFile::Load<std::string>("GameContents", "ES/Title.bytes", "", SaveLocation::Resources),
              "{\"a\":1}");
    EXPECT_TRUE(KeyedSaveFile::KeyExists("CarStats", "ES/Title.bytes", SaveLocation::Resources));
    EXPECT_FALSE(KeyedSaveFile::FileExists("ES/Title.bytes")); // not in the data folder

    // These bytes are not JSON, so LoadJson must give an error that names the corruption, while
    // KeyExists simply answers false.
    ASSERT_TRUE(drift::File::WriteAtomic(dir / "data" / "Broken.bytes", "\x01garbage"));
    auto broken = KeyedSaveFile::LoadJson("k", "Broken.bytes");
    ASSERT_FALSE(broken.Ok());
    EXPECT_NE(broken.Error().Text().find("corrupt"), std::string::npos);
    EXPECT_FALSE(KeyedSaveFile::KeyExists("k", "Broken.bytes"));
    EXPECT_FALSE(KeyedSaveFile::LoadJson("k", "Absent.bytes").Ok());

    // Saving over a corrupt file keeps the old bytes aside and starts afresh.
    ASSERT_TRUE(KeyedSaveFile::Save("k", 1, "Broken.bytes"));
    EXPECT_EQ(KeyedSaveFile::Load<int>("k", "Broken.bytes", 0), 1);
    EXPECT_EQ(drift::File::ReadText(dir / "data" / "Broken.bytes.corrupt").Value(), "\x01garbage");
}
