// Compiled with DEBUG_LOG: the facade's calls are kept and reach the device log.
#include <gtest/gtest.h>

#include "../tests/LogFixture.h"
#include "platform/core/Debug.h"
#include "platform/log/FileLog.h"

#ifndef DEBUG_LOG
#error "this test target is built with DEBUG_LOG"
#endif

namespace {

class DebugLogOn : public LogFixture {};

// Counts the calls of SideEffect, which shows whether a facade call evaluated its argument.
int sideEffects = 0;
std::string SideEffect() {
    ++sideEffects;
    return "built";
}

// The passing assertion leaves no entry. The failed one has an empty stack trace, so its text ends
// with the CR CR LF separator followed by the line end of debugLogWrite.
TEST_F(DebugLogOn, TheFacadeEvaluatesItsArgumentsAndWritesTheEntries) {
    auto folder = MakeLogFolder();
    drift::FileLog::Init();
    Debug::Log(SideEffect());
    Debug::LogWarningFormat("{0} of {1}", 3, "five");
    Debug::Assert(true, "not written");
    Debug::Assert(false, "failed");
    EXPECT_EQ(sideEffects, 1);
    EXPECT_EQ(Read(folder / "log-21.03.03.14.05.09.txt"),
              "[14:05:09.0000] built\n"
              "[14:05:09.0000][Warning] 3 of five\n"
              "[14:05:09.0000][Assert] failed\r\r\n\n");
}

// {x} is not a number and {2} has no third argument, so both stay as written.
TEST_F(DebugLogOn, FormatTakesNumberedArgumentsAndLeavesOtherBraces) {
    EXPECT_EQ(drift::DebugLog::Format("{1}-{0} {x} {2}", "a", 7), "7-a {x} {2}");
}

} // namespace
