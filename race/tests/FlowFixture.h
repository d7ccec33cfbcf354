#pragma once
// The race-flow tests' fixture: an empty world, fresh statics and services, a
// fake real clock, a data folder of the test's own, and the race templates.
#include <filesystem>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "RaceScenario.h"
#include "app/data/DataTable.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/fs/Folders.h"
#include "platform/input/Input.h"
#include "platform/pool/Pools.h"
#include "platform/reset/ProcessReset.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/tween/Tween.h"
#include "race/flow/RaceSavePath.h"

namespace racetest {

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dataDir = std::filesystem::temp_directory_path() / ("drift-race-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dataDir);
        Reset();
    }
    void TearDown() override {
        Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // The process reset, then the folder of this test.
    void Reset() {
        drift::ProcessReset::Run();
        drift::Folders::SetPersistentDataPath(dataDir);
    }

    drift::FakeClock clock;
    std::filesystem::path dataDir;
};

} // namespace racetest
