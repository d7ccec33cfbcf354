/*
 * Checks tracing through its public calls and the lines kept in memory. The trace state is shared
 * by the whole process, so each test resets it at both ends. The tests that capture lines also
 * turn the echo off, which leaves stderr quiet while Lines() still fills.
 */
#include "platform/trace/Trace.h"
#include "platform/trace/LogNotification.h"

#include <gtest/gtest.h>

#include <cstdlib>

using drift::Trace;

namespace {
int built = 0;
std::string Expensive() {
    ++built;
    return "built";
}
} // namespace

TEST(Trace, OffBuildsNothingOnPrintsAndCaptures) {
    unsetenv("DRIFT_TRACE");
    Trace::Reset();
    Trace::SetEcho(false);
    DRIFT_TRACE(Expensive());
    // DRIFT_TRACE tests Enabled() before it evaluates its argument, so Expensive() has not run.
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(Trace::Lines().empty());

    Trace::SetEnabled(true);
    DRIFT_TRACE(Expensive());
    Trace::Line("second");
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Trace::Lines(), (std::vector<std::string>{"built", "second"}));
    Trace::Reset();
}

TEST(Trace, EnvironmentSwitchesItOn) {
    // The variable has to change before Reset, because Enabled() reads a cached state and not the
    // environment on each call.
    setenv("DRIFT_TRACE", "1", 1);
    Trace::Reset();
    EXPECT_TRUE(Trace::Enabled());
    setenv("DRIFT_TRACE", "0", 1);
    Trace::Reset();
    EXPECT_FALSE(Trace::Enabled());
    unsetenv("DRIFT_TRACE");
    Trace::Reset();
}

TEST(Trace, WarningsAndErrorsAreAlwaysOnBesideTheTraceLines) {
    unsetenv("DRIFT_TRACE");
    Trace::Reset();
    Trace::SetEcho(false);
    Trace::Warning("atlas has no sprite"); // tracing is off: still written
    Trace::Line("not kept while off");
    Trace::SetEnabled(true);
    Trace::Line("scene A");
    Trace::Error("scene 'nope' is not registered");
    EXPECT_EQ(Trace::Lines(), (std::vector<std::string>{"[warn] atlas has no sprite", "scene A",
                                                        "[error] scene 'nope' is not registered"}));
    EXPECT_EQ(Trace::Warnings(), (std::vector<std::string>{"atlas has no sprite", "scene 'nope' is not registered"}));
    Trace::Reset();
}

TEST(Trace, ListenersHearEveryMessageWithItsTypeUntilRemoved) {
    Trace::Reset();
    Trace::SetEcho(false);
    std::vector<std::string> heard;
    auto id = drift::LogNotification::AddListener([&](std::string_view text, std::string_view stack, drift::LogType type) {
        heard.push_back(std::to_string(int(type)) + ":" + std::string(text) + "|" + std::string(stack));
    });
    Trace::Warning("w");
    Trace::Error("e");
    drift::LogNotification::Message("plain", {}, drift::LogType::Log); // heard even with tracing off, not written
    drift::LogNotification::Message("boom", "at x\n", drift::LogType::Exception);
    drift::LogNotification::RemoveListener(id);
    Trace::Warning("unheard");
    // The leading digit is the numeric LogType, so this also pins the enum values: 0 error, 2
    // warning, 3 log, 4 exception.
    EXPECT_EQ(heard, (std::vector<std::string>{"2:w|", "0:e|", "3:plain|", "4:boom|at x\n"}));
    // An exception is kept under the error prefix and without its stack. Removing the listener
    // does not stop the last warning from being captured.
    EXPECT_EQ(Trace::Lines(), (std::vector<std::string>{"[warn] w", "[error] e", "[error] boom", "[warn] unheard"}));
    Trace::Reset();
}
