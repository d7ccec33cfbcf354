#pragma once
// The race tests' fixture: a clean engine at the fixed 1/60 s step per test.
#include <gtest/gtest.h>

#include "RaceScenario.h"

namespace racetest {

class RaceTest : public ::testing::Test {
protected:
    void SetUp() override { drift::Engine::Reset(); }
    void TearDown() override { drift::Engine::Reset(); }
};

} // namespace racetest
