/*
 * Checks file writes, reads and folder lookup against the real file system, inside temporary
 * folders that are removed afterwards. The File tests look at both the contents and the number of
 * entries left in the folder, which exposes forgotten temporary files. The Folders test walks
 * through the order of precedence by changing the environment, the arguments and the reset in
 * turn.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs/File.h"
#include "platform/fs/Folders.h"

namespace fs = std::filesystem;
using drift::File;
using drift::Folders;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "drift-fs-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// Counts direct entries only, subfolders included, without descending into them.
size_t FilesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(File, AtomicWriteReplacesWholeAndReadsBack) {
    TempDir dir;
    // "sub" does not exist yet, so the first write also has to create it.
    fs::path file = dir.path / "sub" / "save.bytes";
    ASSERT_TRUE(File::WriteAtomic(file, "first"));
    // The explicit length keeps the zero byte; without it the string would end after "sec".
    ASSERT_TRUE(File::WriteAtomic(file, std::string("sec\0nd", 6)));
    auto text = File::ReadText(file);
    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(text.Value(), std::string("sec\0nd", 6));
    auto bytes = File::ReadBytes(file);
    ASSERT_TRUE(bytes.Ok());
    EXPECT_EQ(bytes->size(), 6u);
    EXPECT_EQ(FilesIn(dir.path / "sub"), 1u);
}

TEST(File, FailedWriteKeepsOldFileAndLeavesNoTemporary) {
    TempDir dir;
    fs::path file = dir.path / "save.bytes";
    ASSERT_TRUE(File::WriteAtomic(file, "old contents"));

    File::FailNextWriteForTests();
    // The switch makes the write stop after 14 of these 28 bytes, so a partial temporary file
    // really existed.
    drift::FileStatus status = File::WriteAtomic(file, "new contents that never land");
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().Text().find("cannot write"), std::string::npos);
    EXPECT_EQ(File::ReadText(file).Value(), "old contents");
    EXPECT_EQ(FilesIn(dir.path), 1u);

    // A folder in the way of the target cannot be replaced.
    fs::create_directory(dir.path / "taken");
    EXPECT_FALSE(File::WriteAtomic(dir.path / "taken", "x").Ok());
    // A parent that is a file cannot hold one.
    EXPECT_FALSE(File::WriteAtomic(file / "inner.txt", "x").Ok());
    EXPECT_EQ(File::ReadText(file).Value(), "old contents");
    // The two entries are save.bytes and the folder "taken"; neither failed write left anything
    // behind.
    EXPECT_EQ(FilesIn(dir.path), 2u);
}

TEST(File, MissingFileIsAnError) {
    TempDir dir;
    auto text = File::ReadText(dir.path / "nope.txt");
    ASSERT_FALSE(text.Ok());
    EXPECT_NE(text.Error().Text().find("nope.txt"), std::string::npos);
    EXPECT_FALSE(File::Exists(dir.path / "nope.txt"));
    EXPECT_TRUE(File::Delete(dir.path / "nope.txt").Ok());
}

TEST(Folders, SettingsEnvironmentAndArguments) {
    TempDir dir;
    Folders::Reset();
    // Points the default into the temporary folder, because asking for the path also creates it.
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    EXPECT_EQ(Folders::PersistentDataPath(), dir.path / "drift");
    EXPECT_TRUE(fs::is_directory(dir.path / "drift"));

    std::string data = (dir.path / "a").string();
    // "--trace" must be skipped, and both ways of passing a value are covered.
    const char* argv[] = {"drift", "--trace", "--data-dir", data.c_str(), "--content-dir=/tmp/c"};
    Folders::ApplyArguments(5, argv);
    EXPECT_EQ(Folders::PersistentDataPath(), dir.path / "a");
    EXPECT_EQ(Folders::ResourcesPath(), fs::path("/tmp/c/Resources"));
    EXPECT_EQ(Folders::StreamingAssetsPath(), fs::path("/tmp/c/StreamingAssets"));

    // The explicit /tmp/c would otherwise win over the environment variable set next.
    Folders::Reset();
    setenv("DRIFT_CONTENT_DIR", "/srv/content", 1);
    EXPECT_EQ(Folders::ContentRoot(), fs::path("/srv/content"));
    unsetenv("DRIFT_CONTENT_DIR");
    EXPECT_EQ(Folders::ContentRoot(), fs::path(DRIFT_CONTENT_DIR));
    unsetenv("XDG_DATA_HOME");
}
