/*
 * Covers the path from raw arguments to the options and folders the program runs with. ParseArgs
 * stands in for main's argc and argv, and the fixture gives each test its own working directory
 * with a content folder in it, because relative folders are resolved against that directory.
 * Parsing alone returns either options or an exit with its code and text; Apply is what makes the
 * folders take effect. Two tests also hold the usage text and the README to the parser's own flag
 * list.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "main/CommandLine.h"
#include "platform/fs/Folders.h"

using namespace drift;
namespace fs = std::filesystem;

namespace {

// Puts a program name in front, as a shell would, so the given arguments start at index 1. The
// pointers are taken only after the insert, which may move the strings, and they stay valid just
// for this call because args owns the text.
CommandLine::Parsed ParseArgs(std::vector<std::string> args) {
    args.insert(args.begin(), "drift");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

// A fresh folder that is the working directory for one test, and the old one back after.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        std::random_device rd;
        // The random suffix keeps test processes running at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("drift-cli-test-" + std::to_string(rd()));
        fs::create_directories(dir / "content");
        fs::current_path(dir);
        // Reset comes after the change of directory, so no folder setting from an earlier test
        // carries over into this one.
        Folders::Reset();
    }
    void TearDown() override {
        // Leaves the folder before deleting it; otherwise the process would be left with a working
        // directory that no longer exists.
        fs::current_path(previous);
        fs::remove_all(dir);
        Folders::Reset();
    }
    fs::path previous, dir;
};

} // namespace

TEST_F(CommandLineTest, EveryFlagReachesItsOption) {
    const auto parsed = ParseArgs({"--headless", "--frames", "2147483647", "--screenshot", "shot.png", "--size",
                                   "800x600", "--test-screen", "--toolkit-demo", "--data-dir=/tmp/d", "--content-dir", "content", "--trace",
                                   "--backend", "http://127.0.0.1:18700/"});
    ASSERT_FALSE(parsed.exit) << parsed.error;
    const DriftOptions& o = parsed.options;
    EXPECT_TRUE(o.headless);
    // The largest int is still a valid frame count; the next number up is refused in the bad
    // command line test.
    EXPECT_EQ(o.frames, INT_MAX);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.testScreen);
    EXPECT_TRUE(o.toolkitDemo);
    EXPECT_EQ(o.dataDir, fs::path("/tmp/d"));
    // The relative argument is already absolute after parsing, before Apply is called.
    EXPECT_EQ(o.contentDir, dir / "content");
    EXPECT_TRUE(o.trace);
    // The address is stored in its normal form, without the trailing slash that was given.
    EXPECT_EQ(o.backend, "http://127.0.0.1:18700");

    const DriftOptions defaults = ParseArgs({}).options;
    EXPECT_FALSE(defaults.headless);
    EXPECT_FALSE(defaults.toolkitDemo);
    // Minus one means no count was given, which main turns into 600 frames when headless and no
    // limit in a window. An explicit -1 is refused.
    EXPECT_EQ(defaults.frames, -1);
    EXPECT_EQ(defaults.width, 1280);
    EXPECT_EQ(defaults.height, 720);
    EXPECT_TRUE(defaults.dataDir.empty());
    EXPECT_TRUE(defaults.contentDir.empty());
    EXPECT_TRUE(defaults.backend.empty());
    EXPECT_TRUE(defaults.lesson.empty());

    // A story sub-step by its name (the key of its lesson row).
    for (const char* name : {"Create_Driver1", "RaceLobby_1_1_WaitStart", "RaceLobby_1_5_Revenge_Result"}) {
        const auto lesson = ParseArgs({"--lesson", name});
        ASSERT_FALSE(lesson.exit) << lesson.error;
        EXPECT_EQ(lesson.options.lesson, name);
    }
}

TEST_F(CommandLineTest, ABadCommandLineSaysWhatIsWrongAndExitsWithTwo) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "4294967301"}, "--frames"}, // would wrap to 5 in 32 bits
        {{"--frames", "2147483648"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--size", "10x10"}, "--size"},
        {{"--size", "800"}, "--size"},
        {{"--size", "800x"}, "--size"},
        {{"--content-dir", "no-such-folder"}, "no-such-folder"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--backend", "localhost:18700"}, "localhost:18700"},
        {{"--backend", "http://127.0.0.1:99999"}, "65535"},
        {{"--lesson", "NoSuchStep"}, "NoSuchStep"},
        {{"--lesson", "None"}, "None"},
        {{"--lesson", "Create_Driver1", "--race", "1"}, "--lesson"},
        {{"--bogus"}, "--bogus"},
        {{"extra"}, "extra"},
    };
    // The expected piece of text is not always the flag: port 99999 must bring up the limit 65535,
    // and an unknown lesson must be named itself.
    for (const auto& c : cases) {
        const auto parsed = ParseArgs(c.args);
        const std::string what = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_TRUE(parsed.exit) << what;
        EXPECT_EQ(parsed.exitCode, 2) << what;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << what << ": " << parsed.error;
        EXPECT_NE(parsed.error.find("--help"), std::string::npos) << what;
        // The message belongs in error alone, since main prints output to stdout and error to
        // stderr.
        EXPECT_TRUE(parsed.output.empty()) << what;
    }
}

TEST_F(CommandLineTest, HelpPrintsTheUsageWithEveryFlag) {
    for (const char* flag : {"-h", "--help"}) {
        // Help wins even after another valid flag, and asking for it counts as success, so the
        // exit code is 0.
        const auto parsed = ParseArgs({"--headless", flag});
        EXPECT_TRUE(parsed.exit) << flag;
        EXPECT_EQ(parsed.exitCode, 0) << flag;
        EXPECT_EQ(parsed.output, CommandLine::Usage()) << flag;
        EXPECT_TRUE(parsed.error.empty()) << flag;
    }
    const std::string usage = CommandLine::Usage();
    for (const std::string& flag : CommandLine::FlagNames()) EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST_F(CommandLineTest, TheReadmeNamesTheSameFlagsAsTheUsage) {
    std::ifstream in(fs::path(DRIFT_SOURCE_DIR) / "README.md");
    ASSERT_TRUE(in);
    // The block from the line that introduces the flags to the next blank line.
    std::string line, block;
    bool inBlock = false;
    while (std::getline(in, line)) {
        // The introducing line is itself part of the block, because the append below runs in the
        // same pass. Blank lines before it are skipped, and the first one after it ends the block.
        if (!inBlock && line.find("`drift --help`") != std::string::npos) inBlock = true;
        else if (inBlock && line.empty()) break;
        if (inBlock) block += line + "\n";
    }
    ASSERT_FALSE(block.empty()) << "README.md has no paragraph that names `drift --help`";
    std::set<std::string> inReadme;
    // Matches long flags only: "--data-dir=/tmp" gives "--data-dir", while "-h" gives nothing.
    const std::regex flag("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(block.begin(), block.end(), flag); it != std::sregex_iterator(); ++it)
        inReadme.insert(it->str());
    const std::vector<std::string> names = CommandLine::FlagNames();
    // Comparing sets ignores order and repeats but fails in both directions, for a flag missing
    // from the README and for one the parser does not know.
    EXPECT_EQ(inReadme, std::set<std::string>(names.begin(), names.end()));
}

TEST_F(CommandLineTest, RelativeFoldersResolveAgainstTheWorkingDirectoryOnce) {
    // The detour through ".." and the trailing slash must both vanish, leaving dir / "content".
    // The data folder need not exist yet, while a missing content folder is refused.
    const auto parsed = ParseArgs({"--content-dir", "content/../content/", "--data-dir", "data"});
    ASSERT_FALSE(parsed.exit) << parsed.error;
    CommandLine::Apply(parsed.options);
    EXPECT_EQ(Folders::ContentRoot(), dir / "content");
    EXPECT_EQ(Folders::PersistentDataPath(), dir / "data");
    // Moving elsewhere later changes nothing: the folders were made absolute at the start.
    fs::current_path(fs::temp_directory_path());
    // If the relative text had been kept, this would now point to a content folder under the
    // temporary directory.
    EXPECT_EQ(Folders::ContentRoot(), dir / "content");
    EXPECT_EQ(Folders::ResourcesPath(), dir / "content" / "Resources");
    EXPECT_EQ(Folders::PersistentDataPath(), dir / "data");
}
