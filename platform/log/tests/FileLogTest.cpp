/*
 * Tests the device log from the entry format up to files on disk, with messages sent through the
 * engine's own log calls. LogFixture supplies the temporary folder and a fixed local time, so file
 * names and entry texts can be compared exactly. Most tests make the folder first and then call
 * Init, because Init is what decides whether entries are written.
 */
#include "platform/log/FileLog.h"

#include <gtest/gtest.h>

#include "LogFixture.h"
#include "platform/core/Debug.h"
#include "platform/core/Log.h"

using drift::FileLog;
using drift::LogType;
namespace fs = std::filesystem;

namespace {

class FileLogTest : public LogFixture {};

// One ten-thousandth of a second is 1000 ticks, so 1,234,999 ticks must print as .1234. Log and
// Warning drop the stack text they are given, while Assert gets the separator even with an empty
// one.
TEST_F(FileLogTest, EntriesHaveTheTimeTagTypeAndStackTrace) {
    // 09:08:07.1234 plus 9 ticks: the fraction is cut, not rounded.
    std::int64_t at = Ticks(2021, 3, 3, 9, 8, 7, 1234 * 1000 + 999);
    struct Case {
        LogType type;
        const char* text;
        const char* stack;
        const char* entry;
    };
    const Case cases[] = {
        {LogType::Log, "hello", "ignored\n", "[09:08:07.1234] hello"},
        {LogType::Warning, "hello", "ignored\n", "[09:08:07.1234][Warning] hello"},
        {LogType::Error, "msg", "a\nb\n", "[09:08:07.1234][Error] msg\r\r\na\r\nb\r\n"},
        {LogType::Assert, "x", "", "[09:08:07.1234][Assert] x\r\r\n"},
        {LogType::Exception, "two\nlines", "s\n", "[09:08:07.1234][Exception] two\r\nlines\r\r\ns\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileLog::EntryText(at, c.text, c.stack, c.type, true), c.entry) << c.text;
    // The editor log leaves the LFs alone.
    EXPECT_EQ(FileLog::EntryText(at, "msg", "a\nb\n", LogType::Error, false), "[09:08:07.1234][Error] msg\r\na\nb\n");
}

TEST_F(FileLogTest, TheFirstEntryNamesTheFileAndEveryMessageOfTheEngineLands) {
    fs::path folder = MakeLogFolder();
    FileLog::Init();
    drift::Log::Message("hello");
    // Moves the clock after the first entry: later entries show the new time, but the file keeps
    // the name it took at 14:05:09.
    SetLocalTime(2021, 3, 3, 14, 5, 10, 0);
    drift::Trace::Warning("careful");
    drift::Log::Error("msg", "a\nb\n");
    ASSERT_EQ(FileLog::CurrentFileName(), "log-21.03.03.14.05.09.txt");
    // The error's stack ends in its own line end and debugLogWrite adds another, hence the blank
    // line at the end.
    EXPECT_EQ(Read(folder / "log-21.03.03.14.05.09.txt"),
              "[14:05:09.0000] hello\n"
              "[14:05:10.0000][Warning] careful\n"
              "[14:05:10.0000][Error] msg\r\r\na\r\nb\r\n\n");
}

TEST_F(FileLogTest, TheSkipListDropsMessagesWithoutCountingThem) {
    fs::path folder = MakeLogFolder();
    FileLog::Init();
    FileLog::Init(); // a second start does not listen twice
    FileLog::AddExceptionLog({"/Client/GetLeaderboard"});
    drift::Log::Message("POST /Client/GetLeaderboard answered");
    // A skipped message must leave both the count and the file name untouched.
    EXPECT_EQ(FileLog::LogLength(), 0);
    EXPECT_TRUE(FileLog::CurrentFileName().empty());
    drift::Log::Message("kept");
    EXPECT_EQ(Read(folder / FileLog::CurrentFileName()), "[14:05:09.0000] kept\n");
    FileLog::AddExceptionLog({});
    drift::Log::Message("/Client/GetLeaderboard");
    // The tag and its space take 16 characters: 16 + 4 for "kept" and 16 + 22 for the path make 20
    // + 38.
    EXPECT_EQ(FileLog::LogLength(), 20 + 38);
}

TEST_F(FileLogTest, RollsOverOnlyPastTheLimitAndKeepsTheCrossingEntryInTheOldFile) {
    fs::path folder = MakeLogFolder();
    FileLog::Init();
    // The message length becomes MAX_LENGTH / 2 - 16, which with the 16 characters of the tag
    // makes each entry exactly 2,621,440 characters.
    const int tag = 17; // "[14:05:09.0000] " is 16 characters; the message adds the rest
    // Two entries of exactly half the limit: 5,242,880 characters stay in one file.
    std::string half(FileLog::MAX_LENGTH / 2 - tag + 1, 'x');
    drift::Log::Message(half);
    drift::Log::Message(half);
    // Reaching the limit exactly does not roll over; only a count above it does.
    EXPECT_EQ(FileLog::LogLength(), FileLog::MAX_LENGTH);
    EXPECT_EQ(FileLog::CurrentFileName(), "log-21.03.03.14.05.09.txt");
    SetLocalTime(2021, 3, 3, 14, 6, 0, 0);
    drift::Log::Message("crossing"); // past the limit, still in the old file
    EXPECT_EQ(FileLog::LogLength(), 0);
    EXPECT_TRUE(FileLog::CurrentFileName().empty());
    drift::Log::Message("next");
    EXPECT_EQ(FileLog::CurrentFileName(), "log-21.03.03.14.06.00.txt");
    std::string old = Read(folder / "log-21.03.03.14.05.09.txt");
    EXPECT_TRUE(old.ends_with("[14:06:00.0000] crossing\n"));
    EXPECT_EQ(Read(folder / "log-21.03.03.14.06.00.txt"), "[14:06:00.0000] next\n");
}

// Counting and naming go on without a folder, and the count is in characters, so the accented
// letter adds one and not two.
TEST_F(FileLogTest, AMissingFolderCountsButWritesNothingAndIsNeverCreated) {
    FileLog::Init();
    drift::Log::Message("hello"); // 21 characters
    drift::Log::Message("h\xC3\xA9");  // two characters in three bytes: 18
    EXPECT_EQ(FileLog::LogLength(), 21 + 18);
    EXPECT_FALSE(FileLog::CanFileWrite());
    EXPECT_FALSE(fs::exists(data / "Log"));
}

TEST_F(FileLogTest, AFailedAppendReportsOnceAndDoesNotRecurse) {
    fs::path folder = MakeLogFolder();
    FileLog::Init();
    // The file's name is taken by a folder, so the append fails (for root too).
    fs::create_directory(folder / "log-21.03.03.14.05.09.txt");
    drift::Log::Message("lost");
    // The error report is collected in the same list as warnings. A single item shows that the
    // report did not set off a second append.
    std::vector<std::string> reports = drift::Trace::Warnings();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("device log: could not append"), std::string::npos);
    EXPECT_EQ(FileLog::LogLength(), 20); // the lost entry still counts; the report does not
}

TEST_F(FileLogTest, DeleteOldLogKeepsFiveDaysAndDeletesOneTickMore) {
    fs::path folder = MakeLogFolder();
    // Gives a file an exact age: the age is taken from the current UTC ticks, moved to the Unix
    // epoch and multiplied by 100 to get nanoseconds.
    auto write = [&](const char* name, std::int64_t ageTicks) {
        std::ofstream(folder / name) << "x";
        std::int64_t ticks = drift::Clock::UtcNowTicks() - ageTicks - drift::UnixEpochTicks;
        auto sys = std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(ticks * 100));
        fs::last_write_time(folder / name, std::chrono::file_clock::from_sys(sys));
    };
    const std::int64_t fiveDays = FileLog::MaxAgeSeconds * drift::TicksPerSecond;
    write("log-kept.txt", fiveDays);
    // One tick past the limit, and with a name unlike a log file, since deletion goes by age
    // alone.
    write("any-name.bin", fiveDays + 1);
    write("log-new.txt", 0);
    FileLog::DeleteOldLog();
    EXPECT_TRUE(fs::exists(folder / "log-kept.txt"));
    EXPECT_FALSE(fs::exists(folder / "any-name.bin"));
    EXPECT_TRUE(fs::exists(folder / "log-new.txt"));
    fs::remove_all(folder);
    FileLog::DeleteOldLog(); // no folder: nothing to do
    EXPECT_TRUE(drift::Trace::Warnings().empty());
}

int sideEffects = 0;
std::string SideEffect() {
    ++sideEffects;
    return "built";
}

TEST_F(FileLogTest, WithoutDebugLogTheFacadeEvaluatesNoArgument) {
    MakeLogFolder();
    FileLog::Init();
    Debug::Log(SideEffect());
    Debug::LogError(SideEffect());
    Debug::LogFormat("{0}", SideEffect());
    Debug::Assert(SideEffect().empty());
    // Stands unbraced between an if and its else, so the switched-off call must still form exactly
    // one statement.
    if (sideEffects == 0) Debug::LogWarning(SideEffect()); else ADD_FAILURE();
    EXPECT_EQ(sideEffects, 0);
    EXPECT_EQ(FileLog::LogLength(), 0);
    // The operations themselves still exist and reach the log.
    drift::DebugLog::Log("direct");
    // 16 characters of tag plus 6 for "direct"; the earlier facade calls added nothing.
    EXPECT_EQ(FileLog::LogLength(), 22);
}

} // namespace
