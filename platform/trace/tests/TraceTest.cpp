#include "platform/trace/Trace.h"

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
