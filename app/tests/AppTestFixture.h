#pragma once
#include <gtest/gtest.h>

#include "app/core/SingletonSlots.h"
#include "platform/core/Core.h"
#include "platform/pool/Pools.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

// Every app test starts from an empty world: no objects, routines or
// templates, fresh singleton slots, a fake real clock at zero.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    void TearDown() override { ResetWorld(); }

    static void ResetWorld() {
        drift::Engine::Reset();
        drift::Pools::Reset();
        SingletonSlots::ResetAll();
        drift::Random::Reset();
        drift::Trace::Reset();
    }

    drift::FakeClock clock;
};
