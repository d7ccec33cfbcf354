#pragma once
// The race tests' fixture: a fresh process (clean engine at the fixed 1/60 s
// step, services and singleton slots reset) per test.
#include <gtest/gtest.h>

#include "RaceScenario.h"
#include "platform/reset/ProcessReset.h"

namespace racetest {

class RaceTest : public ::testing::Test {
protected:
    void SetUp() override { drift::ProcessReset::Run(); }
    void TearDown() override { drift::ProcessReset::Run(); }
};

} // namespace racetest
