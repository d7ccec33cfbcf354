#pragma once
// The whole game booted headless on the fake clock against the real service on loopback: a fresh
// device data folder and preferences, a 1920x1080 screen, the network reachable, English, and
// every scene registered. The scene tests of game/ start from here.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/dialog/KelDialogManager.h"
#include "game/GameBoot.h"
#include "platform/backend/testing/BackendWorldTest.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Canvas.h"

class GameWorldTest : public BackendWorldTest {
protected:
    void SetUp() override {
        BackendWorldTest::SetUp();
        std::filesystem::create_directories(dir / "device");
        drift::Folders::SetPersistentDataPath(dir / "device");
        drift::Preferences::Reset();
        drift::Canvas::SetScreenSizeOverride({1920, 1080});
        drift::Http::SetReachableOverride(true);
        drift::Localization::SetCurrentLanguage("English");
        GameBoot::RegisterScenes();
    }
    void TearDown() override {
        drift::Http::SetReachableOverride(std::nullopt);
        BackendWorldTest::TearDown();
        drift::Folders::Reset();
        drift::Preferences::Reset();
    }

    // One frame of 1/60 s on the fake clock, after a millisecond of wall time so the service's
    // answers keep pace.
    void Frame() {
        clock.Advance(1.0 / 60.0);
        drift::Engine::StepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames until `done`, at most `seconds` of wall time.
    bool Until(const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
        }
        return true;
    }
    static bool InScene(const std::string& name) { return drift::SceneManager::GetActiveScene().name == name; }
    // The dialog is on the application canvas's stack and shown (asking creates no manager).
    static bool Open(const std::string& dialog) {
        KelDialogManager* m = KelDialogManager::Registered();
        if (!m) return false;
        const auto& stack = m->StackPopUp();
        drift::GameObject* go = m->GetDialog(dialog);
        return std::find(stack.begin(), stack.end(), dialog) != stack.end() && go && go->activeInHierarchy();
    }
};
