/*
 * Registers three resets out of order, one of them twice, and reads the order they ran in from a
 * shared string.
 */
#include "platform/reset/ProcessReset.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string g_ran;
void WorldReset() { g_ran += "world "; }
void ServiceReset() { g_ran += "service "; }
void ListenerReset() { g_ran += "listener "; }
} // namespace

TEST(ProcessReset, RunsEachRegisteredResetOnceWorldFirst) {
    using drift::ProcessReset;
    using drift::ResetOrder;
    ProcessReset::Add(ResetOrder::Listeners, &ListenerReset);
    ProcessReset::Add(ResetOrder::Services, &ServiceReset);
    ProcessReset::Add(ResetOrder::World, &WorldReset);
    ProcessReset::Add(ResetOrder::Services, &ServiceReset); // registered twice: still once
    // Other registered resets may run too; they do not write to this string.
    g_ran.clear();
    ProcessReset::Run();
    EXPECT_EQ(g_ran, "world service listener ");
}
