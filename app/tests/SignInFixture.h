#pragma once
#include <filesystem>

#include "BridgeFixture.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/Preferences.h"

// The bridge fixture with the device's own data folder inside the test's folder, so the
// preferences, the kept guest id and the stand-ins' logs start empty and are removed after.
class SignInTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        UseDataFolder(dir / "device");
    }
    void TearDown() override {
        BridgeTest::TearDown();
        drift::Folders::Reset();
        drift::Preferences::Reset();
    }
    static void UseDataFolder(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        drift::Folders::SetPersistentDataPath(folder);
        drift::Preferences::Reset();
    }
};
