/*
 * Gives each log test its own folder on disk and a fixed local time, so what a test writes cannot
 * mix with another's and its timestamps are known in advance.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/fs/Folders.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

// A temporary persistent data folder and a fake clock at local time `at`.
class LogFixture : public ::testing::Test {
protected:
    std::filesystem::path data;

    // The reset runs before the echo, folder and clock are set, so whatever it clears cannot undo
    // them.
    void SetUp() override {
        drift::ProcessReset::Run();
        drift::Trace::SetEcho(false);
        // mkdtemp fills in the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/drift-log-XXXXXX";
        data = mkdtemp(pattern);
        drift::Folders::SetPersistentDataPath(data);
        SetLocalTime(2021, 3, 3, 14, 5, 9, 0);
    }
    void TearDown() override {
        // A test may have taken permissions away, and remove_all cannot empty a folder it may not
        // write. The parent comes first because "Log" can only be reached through it.
        std::filesystem::permissions(data, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        if (std::filesystem::exists(data / "Log"))
            std::filesystem::permissions(data / "Log", std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
        std::filesystem::remove_all(data);
        drift::ProcessReset::Run();
    }
    static std::int64_t Ticks(int y, int mo, int d, int h, int mi, int s, std::int64_t subTicks) {
        return *drift::Calendar::ToTicks(y, mo, d, h, mi, s) + subTicks;
    }
    static void SetLocalTime(int y, int mo, int d, int h, int mi, int s, std::int64_t subTicks) {
        drift::Clock::SetFake(Ticks(y, mo, d, h, mi, s, subTicks));
    }
    std::filesystem::path MakeLogFolder() {
        std::filesystem::create_directory(data / "Log");
        return data / "Log";
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
