#pragma once
// The services world with its own data folder, for tests that start a race
// the way `drift --race` does and pump frames until something shows.
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "ServicesFixture.h"
#include "platform/core/Engine.h"
#include "platform/fs/Folders.h"

class DevRaceTest : public ServicesTest {
protected:
    explicit DevRaceTest(std::string folderPrefix) : prefix(std::move(folderPrefix)) {}

    void SetUp() override {
        ServicesTest::SetUp();
        std::random_device rd;
        dataDir = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()));
        std::filesystem::create_directories(dataDir);
        drift::Folders::SetPersistentDataPath(dataDir);
    }
    void TearDown() override {
        ServicesTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // Steps frames of 1/60 s until `done`, at most `maxFrames`.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames) {
        for (int k = 0; k < maxFrames; ++k) {
            if (done()) return true;
            clock.Advance(1.0 / 60.0);
            drift::Engine::StepFrame();
        }
        return done();
    }

    std::string prefix;
    std::filesystem::path dataDir;
};
