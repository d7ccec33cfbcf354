#pragma once
#include <gtest/gtest.h>

#include "app/core/SingletonSlots.h"
#include "platform/core/Core.h"
#include "platform/fs/testing/ScopedDataFolder.h"
#include "platform/pool/Pools.h"
#include "platform/random/Random.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

// Every app test starts from an empty world and fresh process-wide services:
// no objects, routines or templates, fresh singleton slots and pools, no tweens,
// a silent audio output, no translations, the default device, the gameplay
// statics cleared, time scale 1, a fake real clock at zero, and an empty
// persistent data folder of its own (fixtures may point elsewhere after SetUp).
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        dataFolder.Point();
    }
    void TearDown() override { ResetWorld(); }

    static void ResetWorld() { drift::ProcessReset::Run(); }

    drift::FakeClock clock;
    drift::ScopedDataFolder dataFolder;
};
